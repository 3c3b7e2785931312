#!/usr/bin/env bash
# Builds the fuzz targets of the JSON reader and the model decoders with clang and libFuzzer in
# build-fuzz/ and runs each for a short while from the seed corpus. A crash, leak, undefined
# behaviour or a decoder that cannot read back what it wrote fails the run; the input that
# found it stays in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j 4

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p build-fuzz/findings
failed=()
for program in build-fuzz/fuzz_*; do
  name=$(basename "$program")
  # Inputs that add coverage accumulate in corpus/<target>; the seeds are only read.
  mkdir -p "build-fuzz/corpus/$name"
  echo "fuzz: $name for ${seconds} s"
  if ! "$program" "build-fuzz/corpus/$name" build-fuzz/seeds -max_total_time="$seconds" \
      -artifact_prefix="build-fuzz/findings/$name-" -print_final_stats=1 >"build-fuzz/$name.log" 2>&1; then
    tail -n 60 "build-fuzz/$name.log"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]}; reproducers in build-fuzz/findings/" >&2
  exit 1
fi
echo "fuzz: no findings"
