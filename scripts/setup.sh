#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the host need.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev
  liblodepng-dev libqrcodegen-dev libmpg123-dev
  libturbojpeg0-dev libjpeg62-turbo-dev libjpeg-turbo-progs
  xvfb xdotool x11-apps imagemagick ffmpeg zbar-tools
  unicode-data bzip2
  libfreetype-dev fonts-dejavu-core fonts-wqy-microhei
)

# The font generator runs on Node.js; take Debian's only when none is on PATH.
command -v npm >/dev/null 2>&1 || PKGS+=(nodejs npm)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The built-in fonts are generated at build time from the pinned converter and faces.
(cd lvgl/fonts && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
