#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test; then every test but the
# end-to-end runs and the screen atlas again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a short fuzz run of the JSON reader, the model decoders and the readers of outside output.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# The compiler cache, where the machine has one.
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "test: $name took $((SECONDS - start)) s"
}

configure=(-DVELMORA_WERROR=OFF)
if [ -n "${CI:-}" ]; then
  # CI builds with warnings as errors. Its build is cold and read by nobody: the common headers
  # are precompiled (which ccache caches only with this sloppiness, given to this run alone), and
  # the debug information is line tables only, enough for a crash's stack; the application's code
  # is the same, the tests' own code is built at -O1.
  configure=(-DVELMORA_WERROR=ON -DVELMORA_PCH=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
             -DVELMORA_TESTS_OPTIMIZE=-O1)
  export CCACHE_SLOPPINESS=pch_defines,time_macros
fi

normal_build() {
  cmake --preset default "${configure[@]}"
  cmake --build --preset default
}

# The fuzz build (clang, a tree of its own) needs only the fake backend of the normal build. It runs
# while the normal tests run, below them in priority, in the cores they leave idle, in a process
# group of its own that goes with this script; its run goes beside the sanitizer tests. The
# output of each follows theirs.
fuzz_build=
trap '[ -z "$fuzz_build" ] || kill -- "-$fuzz_build" 2>/dev/null || true' EXIT

sanitizer_tests_and_fuzz_run() {
  local status=0 built=0
  wait "$fuzz_build" || built=1
  fuzz_build=
  cat build/fuzz-build.log
  [ "$built" -eq 0 ] || return 1
  bash scripts/fuzz.sh run >build/fuzz-run.log 2>&1 &
  local fuzz=$!
  bash scripts/sanitizers.sh test || status=1
  wait "$fuzz" || status=1
  cat build/fuzz-run.log
  return "$status"
}

stage "build" normal_build
setsid nice -n 10 bash scripts/fuzz.sh build >build/fuzz-build.log 2>&1 &
fuzz_build=$!
# The atlas and end-to-end runs spend most of their time waiting on the program they drive: twice
# as many tests as cores keep the cores busy.
stage "all tests (the fuzz build beside them)" ctest --preset default -j "$(($(nproc) * 2))"
stage "sanitizer build" bash scripts/sanitizers.sh build
stage "sanitizer tests and, beside them, the fuzz run" sanitizer_tests_and_fuzz_run
