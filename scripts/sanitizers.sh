#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs
# the unit tests there. Any finding fails its test; leaks inside Qt and the system libraries
# below it are suppressed by name in tests/sanitizers/lsan.supp, never ours.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake --preset asan -DVELMORA_WERROR=$werror
cmake --build --preset asan

# Left out, by CTest label:
#   e2e    the end-to-end run drives the whole program under its own X server against the
#          fake-backend program; it is the normal build's job and would double this pass's time.
#   win32  the Windows cross-check builds with mingw and runs under Wine: no sanitizer there.
# and by name, because a library they load cannot run clean under AddressSanitizer:
#   meeting_web_view payment_web_view stripe_payment sslcommerz_payment paypal_payment instamojo_payment
#   razorpay_flow in_app_flows midtrans_payment plugin_backends
#          open web pages: Chromium inside QtWebEngineCore deletes objects through a pointer of
#          the wrong size (new-delete-type-mismatch) and leaks, in code without symbols.
#   player_playback velmora_window
#          run the real player or the real program on X: GStreamer, PulseAudio and Qt's X11
#          plug-ins leak from modules that are unloaded before the leak check, so their leaks
#          have no name to suppress.
web_engine='meeting_web_view|payment_web_view|stripe_payment|sslcommerz_payment|paypal_payment|instamojo_payment|razorpay_flow|in_app_flows|midtrans_payment|plugin_backends'
unloaded_plugins='player_playback|velmora_window'
ctest --preset asan -LE '^(e2e|win32)$' -E "^(${web_engine}|${unloaded_plugins})\$"
