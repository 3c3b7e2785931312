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
# CI builds with warnings as errors, and its one cold build with precompiled headers, which
# ccache caches only with this sloppiness (given to this run alone, not to the machine's ccache).
werror=OFF pch=OFF
if [ -n "${CI:-}" ]; then
  werror=ON pch=ON
  export CCACHE_SLOPPINESS=pch_defines,time_macros
fi

stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "test: $name took $((SECONDS - start)) s"
}

normal_build() {
  cmake --preset default -DVELMORA_WERROR=$werror -DVELMORA_PCH=$pch
  cmake --build --preset default
}

# The sanitizer and fuzz builds run while the normal tests do, at the lowest priority: they take
# the cores the tests leave idle (the end-to-end runs and the atlas mostly wait on their X
# servers) and give way whenever a test wants one.
later_builds() {
  local start=$SECONDS
  nice -n 19 bash scripts/sanitizers.sh build
  echo "test: sanitizer build done after $((SECONDS - start)) s"
  nice -n 19 bash scripts/fuzz.sh build
  echo "test: fuzz build done after $((SECONDS - start)) s"
}

stage "build" normal_build
# A process group of its own, so that a failed test stops the whole build with the script.
set -m
later_builds >build/later-builds.log 2>&1 &
later=$!
set +m
trap 'kill -- -$later 2>/dev/null || true' EXIT
stage "all tests" ctest --preset default
builds_waited() {
  if ! wait $later; then
    tail -n 80 build/later-builds.log
    echo "test: the sanitizer or fuzz build failed (build/later-builds.log)" >&2
    return 1
  fi
  grep '^test: ' build/later-builds.log
}
stage "rest of the sanitizer and fuzz builds" builds_waited
trap - EXIT
stage "sanitizer tests" bash scripts/sanitizers.sh test
stage "fuzz run" bash scripts/fuzz.sh run
