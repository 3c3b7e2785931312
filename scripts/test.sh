#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# CI builds with warnings as errors.
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake --preset default -DVELMORA_WERROR=$werror
cmake --build --preset default
ctest --preset default
