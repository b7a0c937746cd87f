#!/usr/bin/env bash
# Hear Skarnel without a DAW: installs what is missing (Debian 12), builds the
# release preset, installs the plug-in for your hosts (VST 2.4 in ~/.vst, VST3
# in ~/.vst3, LV2 in ~/.lv2), renders a demo signal through a set of factory programs into
# demo-out/ (one of them also through the installed LV2 version with lilv's
# lv2apply), renders a high whistled line at 1x and 8x oversampling, draws the
# editor, a sheet of all 35 distortion curves and one of aliasing.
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
targets=(skarnel skarnel-render skarnel-demo-signal skarnel-curve-sheet skarnel-aliasing-sheet skarnel_lv2_dsp
         skarnel_lv2_ui skarnel-lv2-turtle-files)
# The VST3 bundle exists where the VST 3 interface headers were found.
vst3_dir="$(cmake -L -N "$build" 2>/dev/null | sed -n 's/^SKARNEL_VST3_DIR:PATH=//p')"
if [ -n "$vst3_dir" ]; then
    targets+=(skarnel_vst3)
fi
cmake --build --preset release -j "$(nproc)" --target "${targets[@]}"

step "Installing the plug-in for your hosts"
cmake --install "$build"
vst_dir="$(cmake -L -N "$build" 2>/dev/null | sed -n 's/^SKARNEL_VST_DIR:PATH=//p')"
lv2_dir="$(cmake -L -N "$build" 2>/dev/null | sed -n 's/^SKARNEL_LV2_DIR:PATH=//p')"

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

step "Hearing what oversampling does"
# A bright program on pure high tones: at 1x its upper harmonics fold back as
# inharmonic whistles, at 8x they are gone.
"$build/tools/demo/skarnel-demo-signal" --high "$out/high-dry.wav"
for factor in 1 8; do
    "$render" --program 3 --oversampling "$factor" "$out/high-dry.wav" "$out/high-03-Hard-Overload-${factor}x.wav"
done

step "Rendering through the installed LV2 version (lv2apply)"
# lv2apply takes control values, not presets: read factory preset N's port
# values from the installed bundle's presets and hand them over as -c SYMBOL VALUE.
preset_controls() {
    local uri
    uri="<urn:graumholt:skarnel#program-$(printf '%02d' "$1")>"
    sordi -i turtle -o ntriples "file://$lv2_dir/Skarnel.lv2/presets.ttl" | awk -v preset="$uri" '
        $1 == preset && $2 ~ /lv2core#port>$/ { port[$3] = 1 }
        $2 ~ /lv2core#symbol>$/ { symbol[$1] = $3 }
        $2 ~ /presets#value>$/ { value[$1] = $3 }
        END {
            for (b in port) {
                s = symbol[b]; v = value[b]
                gsub(/^"|"(\^\^.*)?$/, "", s); gsub(/^"|"(\^\^.*)?$/, "", v)
                printf "-c\n%s\n%s\n", s, v
            }
        }'
}
lv2_program=7
mapfile -t controls < <(preset_controls "$lv2_program")
if [ "${#controls[@]}" -ne 87 ]; then
    echo "cannot read preset $lv2_program from $lv2_dir/Skarnel.lv2/presets.ttl" >&2
    exit 1
fi
LV2_PATH="$lv2_dir" lv2apply -i "$out/dry.wav" -o "$out/lv2-07-Typhoon-Fuzz.wav" "${controls[@]}" urn:graumholt:skarnel
echo "wrote $out/lv2-07-Typhoon-Fuzz.wav (the same as 07-Typhoon-Fuzz.wav, made by the LV2 version)"

step "Drawing the editor"
# Both tabs at 100 %, and the controls page at 200 % as a high-density screen shows it.
for shot in "controls 1 editor-controls" "about 1 editor-about" "controls 2 editor-controls@2x"; do
    read -r tab scale name <<<"$shot"
    status=0
    message="$("$render" --program "Typhoon Fuzz" --screenshot "$out/$name.png" --screenshot-tab "$tab" \
        --scale "$scale" 2>&1)" || status=$?
    if [ "$status" -eq 3 ]; then
        echo "note: this build cannot draw its editor offscreen; no editor pictures"
        break
    fi
    echo "$message"
    [ "$status" -eq 0 ] || exit "$status"
done

step "Drawing the curve sheet"
"$build/tools/curve-sheet/skarnel-curve-sheet" "$out/curves.png"

step "Drawing the aliasing sheet"
"$build/tools/aliasing-sheet/skarnel-aliasing-sheet" "$out/aliasing.png"

step "Done"
echo "VST 2.4 plug-in installed in: $vst_dir"
if [ -n "$vst3_dir" ]; then
    echo "VST3 bundle installed in: $vst3_dir/Skarnel.vst3"
fi
echo "LV2 bundle installed in: $lv2_dir/Skarnel.lv2 (URI urn:graumholt:skarnel)"
echo "Render your own files: $render --help"
echo "Listen to the files in $out (dry.wav is the untouched signal):"
ls -1 "$out"
