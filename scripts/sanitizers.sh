#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs
# the tests there. Any finding fails its test; leaks inside Qt and the system libraries below it
# are suppressed by name in tests/sanitizers/lsan.supp, never ours.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake --preset asan -DVELMORA_WERROR=$werror
cmake --build --preset asan

# Every test program runs, but for two labels:
#   e2e    the end-to-end run drives the whole program under its own X server against the
#          fake-backend program; it is the normal build's job and would double this pass's time.
#   win32  the Windows cross-check builds with mingw and runs under Wine: no sanitizer there.
# Tests that load a library which cannot run clean under the sanitizers (the web engine, the GL
# driver, GStreamer) get that library's exceptions alone: velmora_sanitizer_exceptions in
# cmake/velmora.cmake, and tests/sanitizers/.
ctest --preset asan -LE '^(e2e|win32)$'
