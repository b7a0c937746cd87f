#!/usr/bin/env bash
# Hear Skarnel without a DAW: installs what is missing (Debian 12), builds the
# release preset, installs the plug-in for your hosts (~/.vst), renders a demo
# signal through a set of factory programs into demo-out/, draws the editor
# and a sheet of all 35 distortion curves.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
out="$root/demo-out"
build="$root/build/release"

step() { printf '\n== %s\n' "$*"; }

step "Checking the build dependencies"
if ! bash tools/install-deps.sh; then
    echo "Install the packages above (as root: sudo bash tools/install-deps.sh), then run tools/demo.sh again." >&2
    exit 1
fi

step "Building the release preset"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target skarnel skarnel-render skarnel-demo-signal skarnel-curve-sheet

step "Installing the plug-in for your hosts"
cmake --install "$build"

render="$build/tools/skarnel-render/skarnel-render"
mkdir -p "$out"

step "Making the demo signal"
"$build/tools/demo/skarnel-demo-signal" "$out/dry.wav"

step "Rendering the demo signal through the factory programs"
# One program for every curve family, then "400 Hz Ring Modulation" (54)
# and "Slow Phaser" (55).
programs=(0 1 3 5 7 8 10 13 14 15 17 18 26 30 36 39 41 43 45 47 49 51 53 54 55)
names="$("$render" --list-programs)"
for number in "${programs[@]}"; do
    name="$(printf '%s\n' "$names" | sed -n "s/^[* ] *$number  //p")"
    slug="$(printf '%s' "$name" | tr -c 'A-Za-z0-9' '-' | tr -s '-' | sed 's/^-//; s/-$//')"
    "$render" --program "$number" "$out/dry.wav" "$(printf '%s/%02d-%s.wav' "$out" "$number" "$slug")"
done

step "Drawing the editor"
for tab in controls about; do
    status=0
    message="$("$render" --program "Typhoon Fuzz" --screenshot "$out/editor-$tab.png" --screenshot-tab "$tab" 2>&1)" || status=$?
    if [ "$status" -eq 3 ]; then
        echo "note: this build cannot draw its editor offscreen; no editor pictures"
        break
    fi
    echo "$message"
    [ "$status" -eq 0 ] || exit "$status"
done

step "Drawing the curve sheet"
"$build/tools/curve-sheet/skarnel-curve-sheet" "$out/curves.png"

step "Done"
echo "Plug-in installed in: $(cmake -L -N "$build" 2>/dev/null | sed -n 's/^SKARNEL_VST_DIR:PATH=//p')"
echo "Render your own files: $render --help"
echo "Listen to the files in $out (dry.wav is the untouched signal):"
ls -1 "$out"
