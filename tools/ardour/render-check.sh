#!/bin/sh
# A render through Ardour 7 (Debian's ardour, headless) with the Skarnel VST3
# of a build, compared with skarnel-render of the same program and input.
#
#   tools/ardour/render-check.sh [PROGRAM] [BUILD_DIR]
#
# PROGRAM: a factory program's name (default "Typhoon Fuzz"); BUILD_DIR:
# default build/release (it needs the vst3 bundle and skarnel-render built).
# A session at 44.1 kHz is made by ardour7-lua with one stereo track through
# the VST3 on that program (loaded as Ardour loads a factory preset), a
# 5-second test signal is placed on it as a region, ardour7-export renders the
# session range to 32-bit float, and the two renders are compared after the
# best alignment within ±64 frames. Ardour runs with a HOME of its own in a
# temporary folder, so its caches and settings are left alone.
# Exit status 0 when the largest difference is at most 1e-6 (Ardour's fader,
# panner and master bus at unity are expected to change nothing). Programs
# with an LFO (phaser, ring modulation) do not match sample for sample:
# their LFO runs on while Ardour idles before the export; compare their
# levels, which are printed too.
set -eu
program=${1:-Typhoon Fuzz}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${2:-$here/../../build/release}" && pwd)
bundle=$build/vst3/Skarnel.vst3
render=$build/tools/skarnel-render/skarnel-render
for needed in "$bundle/Contents/x86_64-linux/Skarnel.so" "$render" /usr/bin/ardour7-lua /usr/bin/ardour7-export; do
  [ -e "$needed" ] || { echo "missing: $needed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME/.vst3"
ln -s "$bundle" "$HOME/.vst3/Skarnel.vst3"
# Ardour finds VST3 plug-ins by its scanner's cache.
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f -q "$HOME/.vst3/Skarnel.vst3"

python3 "$here/session_audio.py" signal "$work/input.wav" 220500
SESSION_DIR="$work/check" SESSION_NAME=check PROGRAM="$program" \
  ardour7-lua "$here/session.lua" 2>&1 | grep -v '^\[INFO\]' || true
[ -f "$work/check/check.ardour" ] || { echo "ardour7-lua made no session" >&2; exit 1; }
python3 "$here/session_audio.py" place "$work/check" check "$work/input.wav"
ardour7-export -b float -o "$work/ardour.wav" "$work/check" check 2>&1 | grep -v '^\[INFO\]' || true
[ -f "$work/ardour.wav" ] || { echo "ardour7-export wrote nothing" >&2; exit 1; }

"$render" --quiet --program "$program" --float "$work/input.wav" "$work/skarnel-render.wav"
echo "Ardour $(ardour7-export --version 2>/dev/null | head -1 | tr -d '\n'), program \"$program\":"
python3 "$here/session_audio.py" compare "$work/skarnel-render.wav" "$work/ardour.wav" 1e-6
