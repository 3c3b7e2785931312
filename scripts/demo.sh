#!/usr/bin/env bash
# Builds what is missing, starts the fake backend on a free loopback port and opens velmora on
# it. Closing the window stops both. With --unfriendly first, the backend serves its unfriendly
# data: lists longer than any window, long words, mixed scripts, missing pictures. Other
# arguments go to velmora.
set -euo pipefail
cd "$(dirname "$0")/.."

profile=default
if [ "${1:-}" = "--unfriendly" ]; then
    profile=unfriendly
    shift
fi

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

build/bin/fake-backend --port 0 --profile "$profile" --write-settings "$work/settings.json" >"$work/backend.out" &
backend_pid=$!
for _ in $(seq 1 100); do
    grep -q "listening on" "$work/backend.out" 2>/dev/null && break
    sleep 0.1
done
sed -n 's/^fake-backend listening on /Fake backend: /p' "$work/backend.out"
# The settings the fake writes point the video lookup, the meeting pages and every payment
# service at its own stand-ins, so each feature is reachable by hand.
cat <<'EOF'
Sign in with student@marvessa.test / student123: enrolled courses (course 1 has a video, a PDF,
a quiz lesson and files to download), quizzes, a live Zoom class, a saved address, a cart and a
wallet of 250. yacine@marvessa.test / student123 follows a live Zoom, Jitsi and BigBlueButton
class. Coupons: SAVE10, WELCOME5. "UI Design Principles" (Design category) has no price: ordered
alone through the cart, its order is free. Payment methods: Wallet, Stripe, PayPal, RazorPay,
PayTM, PayStack, Instamojo, Midtrans, SSLCommerz. The fake Stripe takes 4242 4242 4242 4242
(3-D Secure: 4000 0025 0000 3155; declined: 4000 0000 0000 9995), expiry 12/34, any CVC.
README.md lists the rest.
EOF

# The web engine's sandbox refuses to start as root; an ordinary user keeps it.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

VELMORA_SETTINGS="$work/settings.json" build/bin/velmora "$@"
