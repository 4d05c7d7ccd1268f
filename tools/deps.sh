#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Usage: tools/deps.sh run|test
set -euo pipefail

common=(cmake ninja-build g++ pkg-config ccache googletest libgtest-dev libgmock-dev
  libbenchmark-dev libcairo2-dev libpango1.0-dev libfontconfig-dev libgdk-pixbuf-2.0-dev
  libx11-dev libxtst-dev libxfixes-dev libsm-dev libice-dev libxcb-imdkit-dev libsqlite3-dev libcups2-dev libxlsxwriter-dev libharfbuzz-dev
  zlib1g-dev libdeflate-dev fonts-noto-cjk fonts-liberation2 fonts-hanazono shared-mime-info
  desktop-file-utils xdg-utils tango-icon-theme)
testing=(xvfb poppler-utils clang lld libclang-rt-14-dev python3-xlrd python3-olefile python3-openpyxl
  cups-daemon)
# The desktop the window tests run the program on: a window manager, and the pinyin input method
# users type Chinese with (over XIM).
testing+=(openbox fcitx5 fcitx5-pinyin)
# The other programs a person tries the clipboard and the PRIMARY selection with by hand.
testing+=(xclip xsel)

wanted=("${common[@]}")
if [ "${1:-test}" = test ]; then
  wanted+=("${testing[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
