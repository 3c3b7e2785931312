#!/usr/bin/env bash
# Builds what is missing and opens velmora.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target velmora
exec build/bin/velmora "$@"
