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

normal() {
  # CI builds with warnings as errors.
  local werror=OFF
  if [ -n "${CI:-}" ]; then werror=ON; fi
  cmake --preset default -DVELMORA_WERROR=$werror
  cmake --build --preset default
  ctest --preset default
}

stage "build and all tests" normal
stage "sanitizer build and tests" bash scripts/sanitizers.sh
stage "fuzz build and run" bash scripts/fuzz.sh
