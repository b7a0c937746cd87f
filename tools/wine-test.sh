#!/usr/bin/env bash
# Cross-builds the Windows DLL (preset win64) and runs the Windows test
# programs under Wine, in a fresh Wine prefix that is thrown away afterwards.
# Windows need an X display: without DISPLAY a private Xvfb is started.
# The editor's screenshot is kept as build/win64/test-output/editor_wine_skarnel.png;
# with SKARNEL_LINUX_SCREENSHOT naming the Linux rendering of the same editor
# (the GUI tests' editor_offscreen_skarnel.png) the two are compared too.
# Usage: tools/wine-test.sh [ctest arguments...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

WINE_BIN_DIR=/usr/lib/wine
for tool in "$WINE_BIN_DIR/wine64" "$WINE_BIN_DIR/wineserver" x86_64-w64-mingw32-g++-posix; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "wine-test: $tool is missing (run tools/install-deps.sh as root)" >&2
    exit 2
  fi
done

nice cmake --preset win64 >/dev/null
nice cmake --build --preset win64 -j2

prefix="$(mktemp -d "${TMPDIR:-/tmp}/skarnel-wine.XXXXXX")"
xvfb_pid=""
cleanup() {
  WINEPREFIX="$prefix" "$WINE_BIN_DIR/wineserver" -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$prefix"
}
trap cleanup EXIT

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEARCH=win64
# No .NET or HTML engine installers in a throw-away prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [ -z "${DISPLAY:-}" ]; then
  display_file="$prefix/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  if [ ! -s "$display_file" ]; then
    echo "wine-test: Xvfb did not start" >&2
    exit 2
  fi
  export DISPLAY=":$(head -n1 "$display_file")"
fi

# One wineserver for the whole run: the prefix is set up once, then every
# test program starts quickly against it.
"$WINE_BIN_DIR/wineserver" -p
timeout 180 "$WINE_BIN_DIR/wine64" wineboot --init >/dev/null 2>&1 || true

shots="$root/build/win64/test-output"
mkdir -p "$shots"
rm -f "$shots/editor_wine_skarnel.png"
export SKARNEL_WINE_SCREENSHOT_DIR="Z:${shots//\//\\}"

status=0
ctest --preset win64 --timeout 300 "$@" || status=$?

if [ -n "${SKARNEL_LINUX_SCREENSHOT:-}" ] && [ -f "$shots/editor_wine_skarnel.png" ]; then
  echo "Comparing the editor under Wine with $SKARNEL_LINUX_SCREENSHOT:"
  python3 "$root/tests/wine/compare_screenshots.py" "$SKARNEL_LINUX_SCREENSHOT" "$shots/editor_wine_skarnel.png" \
    --diff "$shots/editor_wine_vs_linux.ppm" || status=1
fi
exit "$status"
