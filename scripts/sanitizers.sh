#!/usr/bin/env bash
# Builds the tests' programs with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
# and runs them there. Any finding fails its test; leaks inside Qt and the system libraries
# below it are suppressed by name in tests/sanitizers/lsan.supp, never ours.
#   scripts/sanitizers.sh [build|test]   one half alone; both, one after the other, by default
set -euo pipefail
cd "$(dirname "$0")/.."
step=${1:-all}

# Every test program runs, but for three labels:
#   e2e atlas  the end-to-end runs and the screen atlas drive the whole program under their own X
#          server against the fake-backend program; they are the normal build's job and would
#          more than double this pass's time.
#   win32  the Windows cross-check builds with mingw and runs under Wine: no sanitizer there.
# Tests that load a library which cannot run clean under the sanitizers (the web engine, the GL
# driver, GStreamer) get that library's exceptions alone: velmora_sanitizer_exceptions in
# cmake/velmora.cmake, and tests/sanitizers/.
# The options of the runs are the asan test preset's (CMakePresets.json). One of them,
# intercept_tls_get_addr=0, keeps the leak check at exit from crashing: the sanitizer runtimes of
# GCC 12 and clang 14 take a thread-local block that happens to start 16 bytes into a page for an
# old glibc's, read a size from before it, and the leak check's thread-stopping tracer dies on
# it ("Tracer caught signal 11") after a test has passed.
selection=(-LE '^(e2e|atlas|win32)$')
if [ "$step" = test ]; then
  exec ctest --preset asan "${selection[@]}"
fi

configure=(-DVELMORA_WERROR=OFF)
# CI's build: warnings as errors, and the precompiled headers of its normal build (scripts/test.sh).
if [ -n "${CI:-}" ]; then configure=(-DVELMORA_WERROR=ON -DVELMORA_PCH=ON); fi
cmake --preset asan "${configure[@]}"

# Only the programs of the tests above are built, with what they depend on (the window test's
# program depends on the host it starts): the benchmarks and the programs of the tests left out
# are not. The programs are read from the test files CMake wrote, as the programs themselves do
# not exist yet.
mapfile -t programs < <(ctest --preset asan -N "${selection[@]}" | sed -n 's/^ *Test *#[0-9]*: //p' |
  python3 -c '
import os, re, shlex, sys
selected = set(sys.stdin.read().split())
names = []
for folder, _, files in os.walk("build-asan"):
    if "CTestTestfile.cmake" not in files:
        continue
    for line in open(os.path.join(folder, "CTestTestfile.cmake"), encoding="utf-8"):
        test = re.match(r"add_test\(\[=\[(.+?)\]=\] (.*)\)$", line.strip())
        if not test or test.group(1) not in selected:
            continue
        for argument in shlex.split(test.group(2)):
            name = os.path.basename(argument.split("=", 1)[-1])
            if name.startswith("test_") and name not in names:
                names.append(name)
print("\n".join(names))')
if [ ${#programs[@]} -eq 0 ]; then
  echo "sanitizers: no test selected" >&2
  exit 1
fi
start=$SECONDS
cmake --build --preset asan --target "${programs[@]}"
echo "sanitizers: build took $((SECONDS - start)) s"
if [ "$step" != build ]; then
  ctest --preset asan "${selection[@]}"
fi
