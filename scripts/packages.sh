#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config
      qt6-base-dev libqt6serialport6-dev libgl-dev
      libsqlitecpp-dev libsqlite3-dev sqlite3
      libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth fonts-dejavu-core fonts-liberation
      openbox x11-utils xdotool poppler-utils
      qt6-translations-l10n)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
