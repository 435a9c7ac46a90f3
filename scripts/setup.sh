#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: a second run finds everything installed and installs nothing.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config ccache mold libgtest-dev libgmock-dev libbenchmark-dev
  # the test build and the fuzz build: clang 19, with libFuzzer and the
  # sanitizer runtimes in compiler-rt, and the symbolizer that turns their
  # reports' addresses into functions and lines
  clang-19 libclang-rt-19-dev llvm-19
  # runtime libraries
  libsdl2-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev libtiff-dev libstb-dev
  libfreetype-dev libfontconfig-dev libogg-dev libvorbis-dev libopus-dev
  libopusfile-dev libopusenc-dev libsoxr-dev libspeexdsp-dev libfluidsynth-dev libcurl4-openssl-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  # the keyboard on an X display without a window manager (libsdl2-dev
  # brings it too)
  libxcb1-dev
  # HTTPS: the system's certificate store, and openssl for the HTTPS test's
  # server and certificates
  ca-certificates openssl
  # fonts and SoundFont
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core timgm6mb-soundfont
  # real-window smoke runs
  xvfb
  # message boxes: SDL draws its X11 box with the X core fonts, and on
  # Wayland it shows the box with zenity
  xfonts-base zenity
  # the message-box test finds the box by its title and presses Enter in it
  xdotool x11-utils
  # the debug window's log-save button opens the saved log with xdg-open
  xdg-utils
  # the interpreter benchmark's reference loop
  lua5.4
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  echo "setup: all ${#packages[@]} packages already installed, nothing to install"
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
