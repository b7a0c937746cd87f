#include "lv2/turtle/BundleWriter.h"

#include <cstdio>

#include "lv2/FactoryPrograms.h"
#include "lv2/PluginIdentity.h"
#include "lv2/PortLayout.h"
#include "lv2/turtle/ControlPortFacts.h"
#include "lv2/turtle/TurtleText.h"

namespace Graumholt::BundleWriter {
namespace {

using TurtleText::number;
using TurtleText::quoted;

constexpr const char* kPrefixes =
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "\n";

std::string uri(const std::string& text) { return "<" + text + ">"; }

std::string presetUri(int program) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", program);
    return uri(std::string(Lv2Identity::kPresetUriPrefix) + digits);
}

struct AudioPort {
    std::uint32_t index;
    const char* direction;
    const char* symbol;
    const char* name;
};

constexpr AudioPort kAudioPorts[] = {
    {Lv2Ports::kAudioInLeft, "lv2:InputPort", "in_left", "Left in"},
    {Lv2Ports::kAudioInRight, "lv2:InputPort", "in_right", "Right in"},
    {Lv2Ports::kAudioOutLeft, "lv2:OutputPort", "out_left", "Left out"},
    {Lv2Ports::kAudioOutRight, "lv2:OutputPort", "out_right", "Right out"},
};

struct PeakPort {
    std::uint32_t index;
    const char* symbol;
    const char* name;
};

constexpr PeakPort kPeakPorts[] = {
    {Lv2Ports::kPeakLeft, "peak_left", "Peak left"},
    {Lv2Ports::kPeakRight, "peak_right", "Peak right"},
};

std::string controlPort(const ControlPortFacts::Port& port) {
    std::string out = "[\n        a lv2:InputPort, lv2:ControlPort ;\n";
    out += "        lv2:index " + std::to_string(Lv2Ports::parameterPort(port.index)) + " ;\n";
    out += "        lv2:symbol " + quoted(port.symbol) + " ;\n";
    out += "        lv2:name " + quoted(port.name) + " ;\n";
    out += "        lv2:default " + number(port.defaultValue) + " ;\n";
    out += "        lv2:minimum 0.0 ;\n        lv2:maximum 1.0";
    if (port.toggled) {
        out += " ;\n        lv2:portProperty lv2:toggled";
    }
    if (!port.choices.empty()) {
        out += " ;\n        lv2:portProperty lv2:enumeration ;\n        lv2:scalePoint";
        for (std::size_t i = 0; i < port.choices.size(); ++i) {
            out += i == 0 ? " " : " ,\n            ";
            out += "[ rdfs:label " + quoted(port.choices[i].label) + " ; rdf:value " +
                   number(port.choices[i].value) + " ]";
        }
    }
    out += "\n    ]";
    return out;
}

}  // namespace

// Each file validates on its own: the manifest names the plug-in and the
// presets (hosts list presets from it without reading the preset file).
std::string manifest(const Binaries& binaries) {
    std::string out = kPrefixes;
    const std::string plugin = uri(Lv2Identity::kPluginUri);
    out += plugin + "\n    a lv2:Plugin ;\n    doap:name " + quoted(Lv2Identity::kPluginName) + " ;\n    lv2:binary " +
           uri(binaries.dsp) + " ;\n    rdfs:seeAlso " + uri(kPluginFile) + " .\n\n";
    out += uri(Lv2Identity::kUiUri) + "\n    a ui:X11UI ;\n    ui:binary " + uri(binaries.ui) +
           " ;\n    rdfs:seeAlso " + uri(kPluginFile) + " .\n";
    for (const FactoryPrograms::Program& program : FactoryPrograms::all()) {
        out += "\n" + presetUri(program.number) + "\n    a pset:Preset ;\n    lv2:appliesTo " + plugin +
               " ;\n    rdfs:label " + quoted(program.name) + " ;\n    rdfs:seeAlso " + uri(kPresetsFile) + " .\n";
    }
    return out;
}

std::string pluginDescription() {
    std::string out = kPrefixes;
    out += uri(Lv2Identity::kPluginUri) + "\n    a lv2:Plugin, lv2:DistortionPlugin ;\n";
    out += "    doap:name " + quoted(Lv2Identity::kPluginName) + " ;\n";
    // Runs in real time; sizes its buffers from the host's block length when told.
    out += "    lv2:optionalFeature lv2:hardRTCapable, urid:map, opts:options ;\n";
    out += "    opts:supportedOption bufsz:maxBlockLength, bufsz:nominalBlockLength ;\n";
    out += "    ui:ui " + uri(Lv2Identity::kUiUri) + " ;\n";
    out += "    lv2:port ";
    bool first = true;
    const auto separate = [&] {
        out += first ? "" : " , ";
        first = false;
    };
    for (const AudioPort& port : kAudioPorts) {
        separate();
        out += "[\n        a " + std::string(port.direction) + ", lv2:AudioPort ;\n        lv2:index " +
               std::to_string(port.index) + " ;\n        lv2:symbol " + quoted(port.symbol) +
               " ;\n        lv2:name " + quoted(port.name) + "\n    ]";
    }
    for (const ControlPortFacts::Port& port : ControlPortFacts::all()) {
        separate();
        out += controlPort(port);
    }
    for (const PeakPort& port : kPeakPorts) {
        separate();
        out += "[\n        a lv2:OutputPort, lv2:ControlPort ;\n        lv2:index " + std::to_string(port.index) +
               " ;\n        lv2:symbol " + quoted(port.symbol) + " ;\n        lv2:name " + quoted(port.name) +
               " ;\n        lv2:default 0.0 ;\n        lv2:minimum 0.0 ;\n        lv2:maximum 1.0\n    ]";
    }
    // The factor is a choice of the session, not of the music: no automation.
    separate();
    out += "[\n        a lv2:InputPort, lv2:ControlPort ;\n        lv2:index " + std::to_string(Lv2Ports::kOversampling) +
           " ;\n        lv2:symbol \"Oversampling\" ;\n        lv2:name \"Oversampling\" ;\n"
           "        lv2:default 1 ;\n        lv2:minimum 1 ;\n        lv2:maximum " +
           std::to_string(oversampling::kLargestFactor) +
           " ;\n        lv2:portProperty lv2:integer, lv2:enumeration, pprops:notAutomatic ;\n        lv2:scalePoint";
    for (int factor : oversampling::kOfferedFactors) {
        out += std::string(factor == 1 ? " " : " ,\n            ") + "[ rdfs:label " +
               quoted(oversampling::factorLabel(factor)) + " ; rdf:value " + std::to_string(factor) + " ]";
    }
    out += "\n    ]";
    separate();
    out += "[\n        a lv2:OutputPort, lv2:ControlPort ;\n        lv2:index " + std::to_string(Lv2Ports::kLatency) +
           " ;\n        lv2:symbol \"latency\" ;\n        lv2:name \"Latency\" ;\n"
           "        lv2:designation lv2:latency ;\n        lv2:portProperty lv2:reportsLatency, lv2:integer ;\n"
           "        lv2:minimum 0 ;\n        lv2:maximum 64\n    ]";
    out += " .\n\n";

    // The editor: a child of the host's window that the host idles; it
    // shows the peaks, so it asks for their updates. It draws at the host's
    // scale factor when told one, and asks for a new window size through
    // ui:resize when the user picks another size.
    out += uri(Lv2Identity::kUiUri) + "\n    a ui:X11UI ;\n";
    out += "    lv2:requiredFeature ui:parent, ui:idleInterface ;\n";
    out += "    lv2:optionalFeature ui:resize, ui:noUserResize, urid:map, opts:options ;\n";
    out += "    opts:supportedOption ui:scaleFactor ;\n";
    out += "    lv2:extensionData ui:idleInterface";
    for (const PeakPort& port : kPeakPorts) {
        out += " ;\n    ui:portNotification [\n        ui:plugin " + uri(Lv2Identity::kPluginUri) +
               " ;\n        lv2:symbol " + quoted(port.symbol) + " ;\n        ui:protocol ui:floatProtocol\n    ]";
    }
    out += " .\n";
    return out;
}

std::string presets() {
    std::string out = kPrefixes;
    out += uri(Lv2Identity::kPluginUri) + "\n    a lv2:Plugin ;\n    doap:name " + quoted(Lv2Identity::kPluginName) + " .\n\n";
    for (const FactoryPrograms::Program& program : FactoryPrograms::all()) {
        out += presetUri(program.number) + "\n    a pset:Preset ;\n    lv2:appliesTo " +
               uri(Lv2Identity::kPluginUri) + " ;\n    rdfs:label " + quoted(program.name) + " ;\n    lv2:port ";
        for (int index = 0; index < kNumParameters; ++index) {
            out += index == 0 ? "" : " , ";
            out += "[\n        lv2:symbol " + quoted(ControlPortFacts::all()[static_cast<std::size_t>(index)].symbol) +
                   " ;\n        pset:value " + number(program.values[static_cast<std::size_t>(index)]) + "\n    ]";
        }
        out += " .\n\n";
    }
    return out;
}

}  // namespace Graumholt::BundleWriter
