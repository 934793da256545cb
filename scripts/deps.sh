#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need.
# As root it runs apt-get itself; otherwise it prints the one line to run and stops.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfreetype-dev libharfbuzz-dev
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev
  libgtest-dev libpng-dev libvorbis-dev zlib1g-dev
  fonts-mplus fonts-dejavu-core fonts-ipafont-gothic xvfb xauth openbox
  libpq-dev postgresql chromium python3
  nginx openssl sqlite3 sox
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Run this once, then try again:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Installing must not start services: nginx and PostgreSQL run only inside the tests, on
# loopback ports of their own. Debian's invoke-rc.d asks this script first.
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d
  chmod 755 /usr/sbin/policy-rc.d
  trap 'rm -f /usr/sbin/policy-rc.d' EXIT
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
