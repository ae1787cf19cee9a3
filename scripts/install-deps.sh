#!/usr/bin/env bash
# install-deps.sh [fuzz] [web]: installs the Debian packages that building, playing and testing need; with
# "fuzz" also clang and its libFuzzer runtime (scripts/fuzz.sh), with "web" what the browser build needs
# (scripts/web.sh). Does nothing when all are there.
set -euo pipefail
packages=(
  cmake ninja-build g++ lld pkg-config git python3
  nlohmann-json3-dev libssl-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libfreetype-dev libpng-dev fonts-dejavu-core
  xvfb xauth
  sox  # measures the recorded mix (tests/e2e/sound_test.cpp)
  zlib1g-dev  # measures a shared replay's link (tests/engine/replay)
)
for group in "$@"; do
  case "$group" in
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    # The browser build and its test (scripts/web.sh): Emscripten, node and npm, xz for the program files, zopfli for the page's gzip
    # copies, and the three engines it is played in (Chromium, Firefox ESR, WebKitGTK's MiniBrowser and its
    # WebDriver), with a sound server for their output to go to.
    web) packages+=(emscripten nodejs chromium zopfli xz-utils firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 pulseaudio)
         command -v npm >/dev/null || packages+=(npm) ;;  # some node packages bring their own npm
    *) echo "install-deps.sh: unknown package group '$group' (fuzz, web)" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
