#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and demo the
# plug-in. Safe to run again; does nothing when everything is there.
set -euo pipefail

PACKAGES=(
  build-essential
  cmake
  ninja-build
  pkg-config
  clang
  libclang-rt-14-dev
  googletest
  libgtest-dev
  libbenchmark-dev
  libpng-dev
  zlib1g-dev
  libfreetype-dev
  fonts-liberation2
  libx11-dev
  libxext-dev
  libsndfile1-dev
  lv2-dev
  sordi
  lilv-utils
  liblilv-dev
  libsuil-dev
  juce-modules-source
  libcairo2-dev
  python3
  python3-numpy
  python3-scipy
  python3-cairo
  fontconfig
  xvfb
  xdotool
  zenity
  x11-apps
  locales
  g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64
  libz-mingw-w64-dev
  wine
  wine64
)

# Peer plug-ins for the comparison benchmark only (tools/install-deps.sh --peers).
PEER_PACKAGES=(
  zam-plugins
  lsp-plugins-vst
  dpf-plugins-vst
)
if [ "${1:-}" = "--peers" ]; then
  PACKAGES+=("${PEER_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run this script as root or install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The program file tests check locale independence under a decimal-comma locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && [ "$(id -u)" -eq 0 ]; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
fi
