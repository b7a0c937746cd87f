#include "lv2/ui/Lv2EditorHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/GHSynthEditor.h"
#include "lv2/FactoryPrograms.h"
#include "lv2/PortLayout.h"

namespace Graumholt {

// Until the host says otherwise, the ports hold their defaults: program 0.
Lv2EditorHost::Lv2EditorHost(LV2UI_Write_Function writeFunction, LV2UI_Controller hostController, double sampleRate)
    : write(writeFunction), controller(hostController), rate(sampleRate) {
    const FactoryPrograms::Program& first = FactoryPrograms::all().front();
    values = first.values;
    std::snprintf(name, sizeof name, "%s", first.name.c_str());
}

void Lv2EditorHost::portEvent(std::uint32_t port, float value) {
    if (port == Lv2Ports::kPeakLeft || port == Lv2Ports::kPeakRight) {
        const std::size_t side = port == Lv2Ports::kPeakLeft ? 0 : 1;
        held[side] = std::max(held[side], value);
        if (editor != nullptr) {
            editor->showMaxLevel(held[0], held[1]);
        }
        return;
    }
    if (port == Lv2Ports::kOversampling) {
        factor = Lv2Ports::oversamplingOfPort(value);
        if (editor != nullptr) {
            editor->oversamplingChanged();
        }
        return;
    }
    const int index = Lv2Ports::parameterOfPort(port);
    if (index < 0) {
        return;
    }
    // Hosts echo the UI's own writes; only a real change can complete a preset.
    const bool changed = std::memcmp(&values[static_cast<std::size_t>(index)], &value, sizeof value) != 0;
    values[static_cast<std::size_t>(index)] = value;
    if (editor != nullptr) {
        editor->parameterChanged(index, value);
    }
    if (changed) {
        recogniseFactoryProgram();
    }
}

// A host applies a preset one port at a time; the program shows once the
// last of its values has arrived.
void Lv2EditorHost::recogniseFactoryProgram() {
    const int shown = FactoryPrograms::shownBy(values);
    if (shown < 0) {
        return;
    }
    number = shown;
    std::snprintf(name, sizeof name, "%s", FactoryPrograms::all()[static_cast<std::size_t>(shown)].name.c_str());
    requestMeterReset();
    if (editor != nullptr) {
        editor->refreshAll();
    }
}

float Lv2EditorHost::parameter(int index) const {
    return isParameterIndex(index) ? values[static_cast<std::size_t>(index)] : 0.0f;
}

void Lv2EditorHost::writePort(int index, float value) {
    values[static_cast<std::size_t>(index)] = value;
    if (write != nullptr) {
        write(controller, Lv2Ports::parameterPort(index), sizeof value, 0, &value);
    }
}

void Lv2EditorHost::setParameter(int index, float value) {
    if (isParameterIndex(index)) {
        writePort(index, value);
    }
}

void Lv2EditorHost::chooseOversampling(int chosen) {
    factor = chosen;
    const float value = static_cast<float>(chosen);
    if (write != nullptr) {
        write(controller, Lv2Ports::kOversampling, sizeof value, 0, &value);
    }
}

void Lv2EditorHost::programName(char* text) const { std::memcpy(text, name, sizeof name); }

void Lv2EditorHost::previewCurves(float drive, float type, float interpolation, double* full, double* raw) const {
    previewUnit.previewFor(Distortion::curveIndexFor(type), drive, Distortion::interpolationModeFor(interpolation), full,
                           raw);
}

void Lv2EditorHost::readCurrentProgram(DivASkarnelProgram& record) const {
    for (int index = 0; index < kNumParameters; ++index) {
        record.setValue(index, values[static_cast<std::size_t>(index)]);
    }
    record.setName(name);
}

// Every value goes to the host, as a VST 2.4 program load reaches every unit.
void Lv2EditorHost::loadCurrentProgram(const DivASkarnelProgram& record) {
    for (int index = 0; index < kNumParameters; ++index) {
        writePort(index, static_cast<float>(record.getValue(index)));
    }
    std::snprintf(name, sizeof name, "%s", record.name);
    requestMeterReset();
    if (editor != nullptr) {
        editor->refreshAll();
    }
}

// ui:resize answers 0 when the host took the size.
bool Lv2EditorHost::resizeWindow(int width, int height) {
    return resize != nullptr && resize->ui_resize(resize->handle, width, height) == 0;
}

}  // namespace Graumholt
