#!/usr/bin/env bash
# Installs the Debian 12 packages Quorvane needs to build, run and test.
# Quick when everything is present: apt is only called for missing packages.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libx11-dev libxi-dev libxtst-dev libxfixes-dev
  libatspi2.0-dev libtesseract-dev tesseract-ocr-eng
  # OCR of German and French words (the OCR fixture reads "Häuser" with German data)
  tesseract-ocr-deu tesseract-ocr-fra
  libdbus-1-dev
  libespeak-ng-dev espeak-ng-data libpcaudio-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # tests: the cipher is checked against an independent RC4
  openssl binutils
  # tests on a real X server: a private desktop and applications to capture from
  xvfb openbox tint2 xdotool x11-utils dbus-x11 at-spi2-core xterm
  python3-gi gir1.2-gtk-3.0 imagemagick
  # the capture matrix (tests/e2e/test_capture_matrix.py): real applications
  # and the tesseract command that finds where they drew each word
  mousepad gnome-text-editor featherpad chromium mupdf rxvt-unicode tesseract-ocr \
  gnome-font-viewer designer-qt6
  # icons and the Debian package
  librsvg2-bin desktop-file-utils dpkg-dev psmisc
  # package checks: lintian, AppStream validation, manual pages
  lintian appstream man-db
  # fuzzing (scripts/fuzz.sh): clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # dictionary conversion, and its comparison with a real dictd
  zlib1g-dev dictd dict dict-freedict-eng-deu dict-freedict-eng-tur dict-wn \
  dict-foldoc dict-jargon dict-freedict-fra-eng
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
