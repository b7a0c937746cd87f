#include "lv2/FactoryPrograms.h"

#include <memory>

#include "programs/FactoryPresets.h"

namespace Graumholt::FactoryPrograms {
namespace {

std::vector<Program> build() {
    const auto bank = std::make_unique<DivASkarnelProgram[]>(kNumPrograms);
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

const std::vector<Program>& all() {
    static const std::vector<Program> programs = build();
    return programs;
}

int shownBy(const std::array<float, kNumParameters>& values) {
    for (const Program& program : all()) {
        if (program.values == values) {
            return program.number;
        }
    }
    return -1;
}

}  // namespace Graumholt::FactoryPrograms
