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
  # the debug information is line tables only, enough for a crash's stack; the code is the same.
  configure=(-DVELMORA_WERROR=ON -DVELMORA_PCH=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
  export CCACHE_SLOPPINESS=pch_defines,time_macros
fi

normal_build() {
  cmake --preset default "${configure[@]}"
  cmake --build --preset default
}

stage "build" normal_build
stage "all tests" ctest --preset default
stage "sanitizer build and tests" bash scripts/sanitizers.sh
stage "fuzz build and run" bash scripts/fuzz.sh
