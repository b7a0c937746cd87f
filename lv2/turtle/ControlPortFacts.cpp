#include "lv2/turtle/ControlPortFacts.h"

#include "lv2/FactoryPrograms.h"

namespace Graumholt::ControlPortFacts {
namespace {

std::vector<Port> build() {
    const FactoryPrograms::Program& first = FactoryPrograms::all().front();
    std::vector<Port> ports;
    for (const ParameterInfo& row : kParameters) {
        Port port{row.index, row.fileKey, row.name, first.values[static_cast<std::size_t>(row.index)],
                  row.toggle, {}};
        for (int entry = 0; entry < row.choiceCount; ++entry) {
            port.choices.push_back({row.choices[entry], static_cast<float>(choiceValue(row, entry))});
        }
        ports.push_back(std::move(port));
    }
    return ports;
}

}  // namespace

const std::vector<Port>& all() {
    static const std::vector<Port> ports = build();
    return ports;
}

}  // namespace Graumholt::ControlPortFacts
