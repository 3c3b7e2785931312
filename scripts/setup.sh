#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format git ca-certificates
  # the fuzz run: clang, its libFuzzer and sanitizer runtimes, llvm-symbolizer for readable stacks
  clang libclang-rt-14-dev llvm
  # Qt 6 and its modules
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-websockets-dev qt6-webengine-dev qt6-webchannel-dev
  qt6-multimedia-dev qt6-pdf-dev libgl-dev
  # media back end
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # video stream lookup; ffmpeg makes the fake lookup's test media at build time
  yt-dlp ffmpeg
  # libraries
  nlohmann-json3-dev qcoro-qt6-dev qtkeychain-qt6-dev libzip-dev
  libflatbuffers-dev flatbuffers-compiler libcpp-httplib-dev libssl-dev openssl
  # Windows cross-check
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
  # headless runs and fonts
  xvfb xauth xdotool x11-utils x11-xserver-utils python3 fonts-roboto fonts-dejavu-core fonts-noto-color-emoji
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi
echo "setup: installing ${#missing[@]} packages"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=300 update -q
$SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}"
