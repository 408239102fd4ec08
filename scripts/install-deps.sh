#!/usr/bin/env bash
# Install what tovrin needs to build, test and plot (Debian packages only).
set -euo pipefail
packages=(g++ cmake pkg-config libgtest-dev libplplot-dev plplot-driver-xwin
          plplot-driver-cairo libx11-dev xvfb xauth xdotool ghostscript)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_install() { $sudo apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends "${missing[@]}"; }
if ! apt_install; then
  $sudo apt-get -o DPkg::Lock::Timeout=300 update
  apt_install
fi
