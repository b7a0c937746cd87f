#include "programs/FactoryPresets.h"

#include <initializer_list>

namespace Graumholt {

namespace {

struct Setting {
    int index;
    double value;
};

struct FactoryProgram {
    const char* name;
    std::initializer_list<Setting> settings;  // what differs from the factory base values
};

// Curve k of the catalogue as a "Dist.Type" value.
constexpr double curve(int k) { return k / static_cast<double>(kCurveSteps); }
// The filter-mode selectors store single-precision thirds, as the editor and
// the program file reader produce them.
constexpr double kThird = static_cast<double>(1.0f / 3.0f);
constexpr double kTwoThirds = static_cast<double>(2.0f / 3.0f);

const FactoryProgram kFactoryPrograms[] = {
    {"Linear Distortion", {}},
    {"Soft Compressor", {{kDistortion, 0.1}, {kDistortionType, curve(1)}, {kDistortionInterpMode, 1.0}}},
    {"Hard Compressor", {{kDistortion, 0.5}, {kDistortionType, curve(1)}, {kDistortionInterpMode, 1.0}}},
    {"Hard Overload", {{kDistortion, 0.8}, {kDistortionType, curve(2)}, {kDistortionInterpMode, 0.0}}},
    {"Sigmoid Drive 1", {{kDistortion, 0.25}, {kDistortionType, curve(3)}, {kDistortionInterpMode, 0.0}, {kSaturation, 0.25}}},
    {"Sigmoid Drive 2", {{kDistortion, 0.5}, {kDistortionType, curve(4)}, {kDistortionInterpMode, 0.0}, {kSaturation, 0.25}}},
    {"Sigmoid Drive 3", {{kDistortion, 0.75}, {kDistortionType, curve(5)}, {kDistortionInterpMode, 0.0}, {kSaturation, 0.25}}},
    {"Typhoon Fuzz", {{kInputVolume, 0.7}, {kInputSaturation, 0.3}, {kDistortion, 0.5}, {kDistortionType, curve(6)}, {kDistortionInterpMode, 0.75}, {kFilterCutoff, 0.25}, {kFilterResonance, 0.2}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.3}}},
    {"Varn Fuzz", {{kDistortion, 1.0}, {kDistortionType, curve(7)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.0}, {kFilterCutoff, 1.0}}},
    {"Varn Fuzz I/O sat", {{kInputVolume, 0.5}, {kInputSaturation, 0.5}, {kDistortion, 0.5}, {kDistortionType, curve(7)}, {kDistortionInterpMode, 0.0}, {kSaturation, 0.25}}},
    {"VUZ Kick Distortion 1", {{kDistortion, 0.5}, {kDistortionType, curve(8)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.2}, {kFilterCutoff, 0.25}, {kFilterResonance, 0.4}, {kFilterMode1, kThird}, {kFilterMode2, 1.0}, {kBassAmount, 0.5}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"VUZ Kick Distortion 2", {{kDistortion, 0.5}, {kDistortionType, curve(9)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.0}, {kFilterCutoff, 1.0}, {kFilterResonance, 0.1}, {kBassAmount, 0.5}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"Soft Tube Drive", {{kDistortion, 0.5}, {kDistortionType, curve(10)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.0}, {kFilterCutoff, 1.0}}},
    {"Tube Drive", {{kInputVolume, 0.75}, {kInputSaturation, 0.5}, {kDistortion, 0.5}, {kDistortionType, curve(11)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.0}, {kFilterCutoff, 1.0}, {kVolume, 0.5}}},
    {"Transistor 1", {{kDistortion, 0.5}, {kDistortionType, curve(12)}, {kDistortionInterpMode, 1.0}}},
    {"Full Clip", {{kDistortion, 0.75}, {kDistortionType, curve(13)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.0}, {kFilterCutoff, 1.0}}},
    {"Full Clip I/O sat", {{kInputVolume, 0.75}, {kInputSaturation, 0.25}, {kDistortion, 0.75}, {kDistortionType, curve(13)}, {kDistortionInterpMode, 0.0}, {kSaturation, 0.25}, {kVolume, 0.5}}},
    {"Fuzz Distortion", {{kDistortion, 0.6}, {kDistortionType, curve(14)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.75}, {kFilterCutoff, 0.25}, {kFilterResonance, 0.2}, {kFilterMode2, kThird}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"Hardcore Fuzz 1", {{kDistortion, 1.0}, {kDistortionType, curve(15)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.8}, {kFilterCutoff, 0.1}, {kFilterResonance, 0.1}}},
    {"Hardcore Fuzz 1 I/O sat", {{kInputVolume, 0.7}, {kInputSaturation, 0.3}, {kDistortion, 1.0}, {kDistortionType, curve(15)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.2}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.4}, {kFilterMode1, kTwoThirds}}},
    {"Hardcore Fuzz 2", {{kDistortion, 0.75}, {kDistortionType, curve(16)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.8}, {kFilterCutoff, 0.2}, {kFilterResonance, 0.2}, {kFilterMode2, kThird}, {kSaturation, 0.25}}},
    {"Hardcore Fuzz 2 I/O sat", {{kInputVolume, 0.7}, {kInputSaturation, 0.3}, {kDistortion, 0.75}, {kDistortionType, curve(16)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.2}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.4}, {kFilterMode1, kTwoThirds}, {kFilterMode2, kThird}, {kSaturation, 0.25}}},
    {"Hardcore Fuzz 3", {{kDistortion, 0.5}, {kDistortionType, curve(17)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.2}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.3}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}}},
    {"Hardcore Fuzz 3 I/O sat", {{kInputVolume, 0.7}, {kInputSaturation, 0.3}, {kDistortion, 0.5}, {kDistortionType, curve(17)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.2}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.4}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}}},
    {"Hardcore Fuzz 4", {{kDistortion, 0.5}, {kDistortionType, curve(18)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.5}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.2}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}}},
    {"Hardcore Fuzz 4 I/O sat", {{kInputVolume, 0.5}, {kInputSaturation, 0.5}, {kDistortion, 0.5}, {kDistortionType, curve(18)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.5}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.4}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}}},
    {"Industrial", {{kDistortion, 0.5}, {kDistortionType, curve(19)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.7}, {kFilterCutoff, 0.2}, {kFilterResonance, 0.2}, {kFilterMode1, kTwoThirds}, {kFilterMode2, kThird}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"Industrial I/O sat", {{kInputVolume, 0.7}, {kInputSaturation, 0.3}, {kDistortion, 0.5}, {kDistortionType, curve(19)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.7}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.4}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"GH Distortion 1", {{kDistortion, 0.5}, {kDistortionType, curve(20)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.2}, {kFilterCutoff, 0.2}, {kFilterResonance, 0.3}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"GH Distortion 1 I/O sat", {{kInputVolume, 0.7}, {kInputSaturation, 0.5}, {kDistortion, 0.5}, {kDistortionType, curve(20)}, {kDistortionInterpMode, 0.75}, {kFilterType, 0.2}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.4}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"GH Distortion 2", {{kDistortion, 0.5}, {kDistortionType, curve(21)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.1}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.4}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"GH Distortion 2 I/O sat", {{kInputVolume, 0.7}, {kInputSaturation, 0.5}, {kDistortion, 0.5}, {kDistortionType, curve(21)}, {kDistortionInterpMode, 0.75}, {kFilterType, 0.1}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.4}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"GH Distortion 3", {{kDistortion, 0.5}, {kDistortionType, curve(22)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.7}, {kFilterCutoff, 0.2}, {kFilterResonance, 0.3}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"GH Distortion 3 I/O sat", {{kInputVolume, 0.7}, {kInputSaturation, 0.5}, {kDistortion, 0.5}, {kDistortionType, curve(22)}, {kDistortionInterpMode, 0.75}, {kFilterType, 0.7}, {kFilterCutoff, 0.2}, {kFilterResonance, 0.3}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"GH Distortion 4", {{kDistortion, 0.5}, {kDistortionType, curve(23)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.2}, {kFilterCutoff, 0.27}, {kFilterResonance, 0.35}, {kFilterMode1, kTwoThirds}, {kFilterMode2, kThird}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"GH Distortion 4 I/O sat", {{kInputVolume, 0.7}, {kInputSaturation, 0.5}, {kDistortion, 1.0}, {kDistortionType, curve(23)}, {kDistortionInterpMode, 0.75}, {kFilterType, 0.2}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.5}, {kFilterMode1, kTwoThirds}, {kFilterMode2, kThird}, {kSaturation, 0.5}, {kVolume, 0.5}}},
    {"Noise Freak Fuzz 1", {{kInputVolume, 0.5}, {kInputSaturation, 0.5}, {kDistortion, 0.5}, {kDistortionType, curve(24)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.1}, {kFilterCutoff, 0.35}, {kFilterResonance, 0.7}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.25}}},
    {"Noise Freak Fuzz 2", {{kInputVolume, 0.5}, {kInputSaturation, 0.5}, {kDistortion, 0.5}, {kDistortionType, curve(25)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.2}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.8}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.25}}},
    {"Noise Freak Fuzz 3", {{kInputVolume, 0.5}, {kInputSaturation, 0.5}, {kDistortion, 0.5}, {kDistortionType, curve(26)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.0}, {kFilterCutoff, 0.25}, {kFilterResonance, 0.25}, {kFilterMode1, kTwoThirds}, {kFilterMode2, kTwoThirds}, {kSaturation, 0.25}}},
    {"Invert Input", {{kDistortion, 1.0}, {kDistortionType, curve(27)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.0}, {kFilterCutoff, 1.0}}},
    {"Invert Input I/O sat", {{kInputVolume, 0.5}, {kInputSaturation, 0.5}, {kDistortion, 1.0}, {kDistortionType, curve(27)}, {kDistortionInterpMode, 0.0}, {kFilterMode2, kThird}, {kSaturation, 0.5}}},
    {"Big Bad Drive", {{kDistortion, 0.75}, {kDistortionType, curve(28)}, {kDistortionInterpMode, 1.0}, {kFilterMode2, kThird}}},
    {"Big Bad Drive I/O sat", {{kInputVolume, 0.75}, {kInputSaturation, 0.1}, {kDistortion, 0.5}, {kDistortionType, curve(28)}, {kDistortionInterpMode, 1.0}, {kFilterMode2, kThird}, {kSaturation, 0.5}}},
    {"Big Fat Drive", {{kDistortion, 1.0}, {kDistortionType, curve(29)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.0}, {kFilterCutoff, 0.25}, {kFilterMode1, kThird}, {kFilterMode2, 1.0}}},
    {"Big Fat Drive I/O sat", {{kInputVolume, 0.5}, {kInputSaturation, 0.25}, {kDistortion, 0.5}, {kDistortionType, curve(29)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.0}, {kFilterCutoff, 0.25}, {kFilterMode1, kThird}, {kFilterMode2, 1.0}, {kSaturation, 0.5}}},
    {"Vicious Viper", {{kDistortion, 0.5}, {kDistortionType, curve(30)}, {kDistortionInterpMode, 0.0}, {kFilterType, 0.0}, {kFilterCutoff, 0.25}, {kFilterMode1, kThird}, {kFilterMode2, 1.0}}},
    {"Vicious Viper I/O sat", {{kInputVolume, 0.75}, {kInputSaturation, 0.25}, {kDistortion, 0.5}, {kDistortionType, curve(30)}, {kDistortionInterpMode, 0.75}, {kFilterType, 0.1}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.2}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}}},
    {"Ass Kicking", {{kDistortion, 0.5}, {kDistortionType, curve(31)}, {kDistortionInterpMode, 0.5}, {kFilterType, 0.0}, {kFilterCutoff, 0.25}, {kFilterMode1, kThird}, {kFilterMode2, 1.0}}},
    {"Ass Kicking I/O sat", {{kInputVolume, 0.75}, {kInputSaturation, 0.25}, {kDistortion, 0.5}, {kDistortionType, curve(31)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.1}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.2}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}}},
    {"Tiger's Blood", {{kDistortion, 0.5}, {kDistortionType, curve(32)}, {kDistortionInterpMode, 0.5}, {kFilterType, 0.0}, {kFilterCutoff, 0.25}, {kFilterMode1, kThird}, {kFilterMode2, 1.0}}},
    {"Tiger's Blood I/O sat", {{kInputVolume, 0.75}, {kInputSaturation, 0.25}, {kDistortion, 0.5}, {kDistortionType, curve(32)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.0}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.3}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}}},
    {"Mad Dog", {{kDistortion, 0.5}, {kDistortionType, curve(33)}, {kDistortionInterpMode, 0.5}, {kFilterType, 0.0}, {kFilterCutoff, 0.25}, {kFilterMode1, kThird}, {kFilterMode2, 1.0}}},
    {"Mad Dog I/O sat", {{kInputVolume, 0.75}, {kInputSaturation, 0.25}, {kDistortion, 0.5}, {kDistortionType, curve(33)}, {kDistortionInterpMode, 1.0}, {kFilterType, 0.0}, {kFilterCutoff, 0.3}, {kFilterResonance, 0.3}, {kFilterMode1, kTwoThirds}, {kSaturation, 0.5}}},
    {"Noise-Gate 1", {{kDistortionType, curve(34)}, {kDistortionInterpMode, 1.0}}},
    {"400 Hz Ring Modulation", {{kRingModulationAmount, 1.0}, {kRingModulationFrequency, 0.2}, {kPhaserFeedback, 0.5}, {kPhaserRate, 0.2}}},
    {"Slow Phaser", {{kRingModulationFrequency, 0.2}, {kPhaserDepth, 0.75}, {kPhaserFeedback, 0.5}, {kPhaserRate, 0.2}}},
};

}  // namespace

void fillFactoryBank(DivASkarnelProgram* bank, int count) {
    constexpr int kFactoryCount = static_cast<int>(sizeof(kFactoryPrograms) / sizeof(kFactoryPrograms[0]));
    static_assert(kFactoryCount == kNumPrograms);
    for (int p = 0; p < count && p < kFactoryCount; ++p) {
        DivASkarnelProgram& record = bank[p];
        for (int index = 0; index < kNumParameters; ++index) {
            record.setSlot(kParameters[index].storageSlot, kParameters[index].factoryBase);
        }
        record.setName(kFactoryPrograms[p].name);
        for (const Setting& setting : kFactoryPrograms[p].settings) {
            record.setSlot(kParameters[setting.index].storageSlot, setting.value);
        }
    }
}

}  // namespace Graumholt
