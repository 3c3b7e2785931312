#!/usr/bin/env bash
# Builds what is missing and prints the benchmark table (start-up, lists, picture cache, video, downloads, decode,
# large course, idle screens).
#   bash bench/run.sh [--runs N] [--only startup|lists|pictures|video|downloads|decode|course|idle]
# BUILD_DIR picks the build folder (default: build, the default preset's).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
bash scripts/setup.sh >/dev/null
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" --target velmora app fake-backend video_bench downloads_bench decode_bench
cmake -S bench/minimal_window -B "$build/bench/minimal_window" -G Ninja >/dev/null
cmake --build "$build/bench/minimal_window"

exec python3 bench/bench.py --bin-dir "$build/bin" --minimal "$build/bench/minimal_window/minimal_window" \
    --artifacts "$build/bench-artifacts" "$@"
