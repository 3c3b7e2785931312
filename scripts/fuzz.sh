#!/usr/bin/env bash
# Builds the fuzz targets (the JSON reader, the model decoders, the video lookup's reader of the
# lookup program's output, the reader of the kept payment reports, the payment services' readers
# of their answers and the web checkouts' messages) with clang and libFuzzer in
# build-fuzz/ and runs each for a short while from its seed corpus, the targets side by side (at
# most one per core). A crash, leak, undefined behaviour or a reader that cannot read back what
# it wrote fails the run; the input that found it stays in build-fuzz/findings/.
#   scripts/fuzz.sh [build|run]   one half alone; both, one after the other, by default
set -euo pipefail
cd "$(dirname "$0")/.."
step=${1:-all}

seconds=${FUZZ_SECONDS:-20}
if [ "$step" != run ]; then
  # The payment readers are seeded from the fake backend's stand-ins of the services: the main
  # build's fake-backend program (already built after the main stage) answers for them.
  [ -f build/CMakeCache.txt ] || cmake --preset default
  cmake --build build --target fake-backend
  cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFAKE_BACKEND_PROGRAM="$PWD/build/bin/fake-backend"
  cmake --build build-fuzz -j "$(nproc)"
  echo "fuzz: build took $SECONDS s"
fi
[ "$step" != build ] || exit 0

# intercept_tls_get_addr=0: see scripts/sanitizers.sh.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p build-fuzz/findings
jobs=$(nproc)

run() {
  local program=$1 name seeds
  name=$(basename "$program")
  # The readers of outside output have seeds of their own from the fake's stand-ins.
  seeds=build-fuzz/stand-in-seeds/$name
  [ -d "$seeds" ] || seeds=build-fuzz/seeds
  # Inputs that add coverage accumulate in corpus/<target>; the seeds are only read.
  mkdir -p "build-fuzz/corpus/$name"
  "$program" "build-fuzz/corpus/$name" "$seeds" -max_total_time="$seconds" \
    -artifact_prefix="build-fuzz/findings/$name-" -print_final_stats=1 >"build-fuzz/$name.log" 2>&1
}

declare -A running=()
failed=()
# Waits for one run to end and notes it when it failed.
reap() {
  local pid status=0
  wait -n -p pid || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "build-fuzz/${running[$pid]}.log"
    failed+=("${running[$pid]}")
  fi
  unset "running[$pid]"
}
for program in build-fuzz/fuzz_*; do
  [ -x "$program" ] || continue
  while [ "${#running[@]}" -ge "$jobs" ]; do reap; done
  echo "fuzz: $(basename "$program") for ${seconds} s"
  run "$program" &
  running[$!]=$(basename "$program")
done
while [ "${#running[@]}" -gt 0 ]; do reap; done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]}; reproducers in build-fuzz/findings/" >&2
  exit 1
fi
echo "fuzz: no findings"
