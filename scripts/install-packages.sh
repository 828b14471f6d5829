#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need. Safe to run again.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
PACKAGES=(
  cmake ninja-build ccache g++ pkg-config
  qt6-base-dev qt6-image-formats-plugins qt6-svg-dev libqt6svg6
  libpugixml-dev
  libavahi-compat-libdnssd-dev avahi-daemon avahi-utils dbus iproute2
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-crosextra-carlito fonts-liberation2
  xvfb xauth xdotool imagemagick poppler-utils cups
  desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin
  xclip
  appstream dpkg-dev file
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
