#include "lv2/turtle/ControlPortFacts.h"

#include <memory>

#include "distortion/CurveCatalogue.h"
#include "distortion/Distortion.h"
#include "filters/FilterUnit.h"
#include "programs/FactoryPresets.h"

namespace Graumholt::ControlPortFacts {
namespace {

// Entry k of a selector with `count` entries is chosen by k / (count - 1).
template <class NameOf>
std::vector<Choice> selector(int count, NameOf nameOf) {
    std::vector<Choice> choices;
    for (int k = 0; k < count; ++k) {
        const double value = static_cast<double>(k) / (count - 1);
        choices.push_back({nameOf(k, value), static_cast<float>(value)});
    }
    return choices;
}

std::vector<Port> buildPorts() {
    std::unique_ptr<DivASkarnelProgram[]> bank(new DivASkarnelProgram[kNumPrograms]);
    fillFactoryBank(bank.get(), kNumPrograms);
    std::vector<Port> ports;
    for (int index = 0; index < kNumParameters; ++index) {
        Port port{index, kParameters[index].fileKey, kParameters[index].name,
                  static_cast<float>(bank[0].getValue(index)), false, {}};
        switch (index) {
            case kDistortionType:
                port.choices = selector(35, [](int k, double) { return CurveCatalogue::nameOf(k); });
                break;
            case kDistortionInterpMode:
                port.choices = selector(5, [](int k, double) { return Distortion::interpolationNameOf(k); });
                break;
            case kFilterMode1:
                port.choices = selector(4, [](int, double v) { return FilterUnit::rbjModeName(v); });
                break;
            case kFilterMode2:
                port.choices = selector(4, [](int, double v) { return FilterUnit::chebyshevModeName(v); });
                break;
            case kDistortionOnOff:
            case kFilterOnOff:
            case kModulationOnOff:
            case kBypassFX:
                port.toggled = true;
                break;
            default:
                break;
        }
        ports.push_back(std::move(port));
    }
    return ports;
}

std::vector<Program> buildPrograms() {
    std::unique_ptr<DivASkarnelProgram[]> bank(new DivASkarnelProgram[kNumPrograms]);
    fillFactoryBank(bank.get(), kNumPrograms);
    std::vector<Program> programs;
    for (int number = 0; number < kNumPrograms; ++number) {
        Program program{number, bank[number].name, {}};
        for (int index = 0; index < kNumParameters; ++index) {
            program.values[static_cast<std::size_t>(index)] = static_cast<float>(bank[number].getValue(index));
        }
        programs.push_back(std::move(program));
    }
    return programs;
}

}  // namespace

const std::vector<Port>& all() {
    static const std::vector<Port> ports = buildPorts();
    return ports;
}

const std::vector<Program>& factoryPrograms() {
    static const std::vector<Program> programs = buildPrograms();
    return programs;
}

}  // namespace Graumholt::ControlPortFacts
