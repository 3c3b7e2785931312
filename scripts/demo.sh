#!/usr/bin/env bash
# Builds what is missing, starts the fake backend on a free loopback port and opens velmora on
# it. Closing the window stops both.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target velmora fake-backend

work=$(mktemp -d)
backend_pid=""
cleanup() {
    [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null && wait "$backend_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

build/bin/fake-backend --port 0 --write-settings "$work/settings.json" >"$work/backend.out" &
backend_pid=$!
for _ in $(seq 1 100); do
    grep -q "listening on" "$work/backend.out" 2>/dev/null && break
    sleep 0.1
done
sed -n 's/^fake-backend listening on /Fake backend: /p' "$work/backend.out"
echo "Sign in with student@marvessa.test / student123"
echo "(yacine@marvessa.test / student123 follows a live Zoom, Jitsi and BigBlueButton class)"

VELMORA_SETTINGS="$work/settings.json" build/bin/velmora "$@"
