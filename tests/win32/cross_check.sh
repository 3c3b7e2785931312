#!/usr/bin/env bash
# Windows cross-check: compiles the host's Windows sources with mingw-w64 and runs the helper test
# program under Wine in a throw-away prefix.
#   cross_check.sh <source dir>
# firebase_core.cpp is left out: it needs FlatBuffers and Qt, which have no Windows build here,
# and neither has the engine, so the program itself is not linked.
set -euo pipefail

source_dir=$(cd "${1:?usage: cross_check.sh <source dir>}" && pwd)
host="$source_dir/host"

find_tool() {
    local name
    for name in "$@"; do
        if command -v "$name" >/dev/null; then
            command -v "$name"
            return
        fi
    done
    echo "cross-check: none of $* is installed (scripts/setup.sh installs them)" >&2
    exit 1
}

# The posix thread model is the one with std::mutex, which the engine's headers use.
cxx=$(find_tool x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
windres=$(find_tool x86_64-w64-mingw32-windres)
nm=$(find_tool x86_64-w64-mingw32-nm)
find_tool wine >/dev/null
find_tool wineserver >/dev/null
find_tool xvfb-run >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-win32.XXXXXX")
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine decodes the Unix command line with the locale's character set.
export LC_ALL=C.UTF-8

cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "cross-check: compiling with $cxx"
cxxflags=(-std=c++20 -municode -Wall -Wextra -Werror
          -I"$host" -I"$source_dir/engine/include" -I"$source_dir/plugins/include")
sources=(command_line.cpp win32_window.cpp engine_window.cpp plugin_registrant.cpp entry.cpp main_win32.cpp
         platform/win32/platform_win32.cpp)
pids=()
for source in "${sources[@]}"; do
    "$cxx" "${cxxflags[@]}" -c "$host/$source" -o "$work/$(basename "$source" .cpp).o" &
    pids+=($!)
done
"$cxx" "${cxxflags[@]}" -c "$source_dir/tests/win32/host_helpers_test.cpp" -o "$work/host_helpers_test.o" &
pids+=($!)
"$windres" -I"$host/resources" "$host/resources/velmora.rc" -O coff -o "$work/velmora_res.o" &
pids+=($!)
compile_failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || compile_failed=1
done
if [[ $compile_failed == 1 ]]; then
    echo "cross-check: compilation failed" >&2
    exit 1
fi
if ! "$nm" "$work/main_win32.o" | grep -qw wWinMain; then
    echo "cross-check: main_win32.o defines no unmangled wWinMain" >&2
    exit 1
fi

test_program="$work/host_helpers_test.exe"
"$cxx" -static -municode -o "$test_program" "$work/host_helpers_test.o" "$work/command_line.o" \
    "$work/win32_window.o" "$work/platform_win32.o" "$work/velmora_res.o" -lole32 -lshell32 -ldwmapi
echo "cross-check: objects built, running under Wine"

# Inside Xvfb: one case per Wine start, each must exit with 0. The wineserver is ended before
# Xvfb is.
cat >"$work/run.sh" <<'EOF'
set -uo pipefail
test_program=$1
passed=0
failed=0
run() {
    local name=$1
    shift
    if timeout 120 wine "$test_program" "$@"; then
        passed=$((passed + 1))
        echo "ok      $name"
    else
        failed=$((failed + 1))
        echo "FAILED  $name" >&2
    fi
}
personalize='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
set_theme() {
    timeout 120 wine reg add "$personalize" /v AppsUseLightTheme "$@" /f >/dev/null
}

# The first start makes the prefix; the fresh hive may or may not hold the value.
timeout 120 wine reg delete "$personalize" /v AppsUseLightTheme /f >/dev/null 2>&1

run "no arguments"
run "Utf16ToUtf8" utf8
run "DPI scaling" scaling
run "quoted argument with a blank" arguments-quoted one "two words"
run "Arabic and accented arguments" arguments-unicode "مرحبا" "café"
run "argument with an unpaired surrogate" arguments-surrogate
run "theme value missing" theme none
set_theme /t REG_DWORD /d 0 && run "theme value 0" theme 0
# The dark title bar is applied for real while the window opens.
run "window at DPI 96, shown, closed" window
set_theme /t REG_DWORD /d 1 && run "theme value 1" theme 1
set_theme /t REG_SZ /d 0 && run "theme value of another type" theme none

wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
EOF

xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/run.sh" "$test_program"
