#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
# Idempotent: does nothing when everything is already there.
set -euo pipefail
PACKAGES=(cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-charts-dev libqt6opengl6-dev
  libzip-dev zipcmp zipmerge ziptool libcurl4-openssl-dev libxlsxwriter-dev libgtest-dev
  libgmock-dev googletest libbenchmark-dev python3-pyftpdlib xvfb xauth imagemagick
  poppler-utils fonts-dejavu-core libssl-dev libxxhash-dev python3-openpyxl unrtf python3-openssl
  locales)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Locales with a decimal comma, under which the tests write the files whose
# notation must not follow the account's locale. Listed in locale.gen, so
# that a later locale-gen keeps them.
locales=()
for l in de_DE fr_FR; do
  locale -a 2>/dev/null | grep -qix "$l\.utf-\?8" || locales+=("$l.UTF-8")
done
if ((${#locales[@]})); then
  echo "Generating locales: ${locales[*]}"
  for l in "${locales[@]}"; do
    grep -qx "$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen
fi
