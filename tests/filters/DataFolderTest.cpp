#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScopedVariable.h"
#include "TempFolder.h"
#include "shell/RozEDavez.h"

using Graumholt::RozEDavez;
using Graumholt::WaveformProvider;

namespace {

// A host that speaks VST 2.4 and has no plug-in directory to offer.
vst::intptr hostWithoutDirectory(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

}  // namespace

TEST(DataFolder, UserFilesInTheEnvironmentFolderReachTheirTables) {
    TempFolder folder;
    std::vector<float> third(WaveformProvider::kTableSize), tenth(1024);
    for (std::size_t i = 0; i < third.size(); ++i) third[i] = (i % 2 == 0 ? 2.0f : -1.0f);
    for (std::size_t i = 0; i < tenth.size(); ++i) tenth[i] = 0.25f;
    folder.write("waveforms/user03.raw", floatBytes(third));
    folder.write("waveforms/user10.raw", floatBytes(tenth));
    ScopedVariable variable(RozEDavez::kDataFolderVariable, folder.path().string());

    auto effect = std::make_unique<RozEDavez>(hostWithoutDirectory);
    EXPECT_EQ(std::string(effect->dataFolder()), folder.path().string());

    const WaveformProvider& provider = *effect->getWaveformProvider();
    for (int t : {20, 21, 23, 24, 25, 26, 27, 28, 33, 34}) {
        for (float s : provider.tables[t]) ASSERT_EQ(s, 0.0f) << "table " << t;
    }
    // user03.raw lands in table 22, normalised to the user peak.
    for (int i = 0; i < WaveformProvider::kTableSize; ++i) {
        ASSERT_FLOAT_EQ(provider.tables[22][i], third[static_cast<std::size_t>(i)] / 2.0f * 0.998777f) << i;
    }
    // user10.raw is read into each of the last four user tables and stretched
    // over them: the last two positions find no upper neighbour.
    for (int t = 29; t <= 32; ++t) {
        for (int i = 0; i < WaveformProvider::kTableSize - 3; ++i) {
            ASSERT_FLOAT_EQ(provider.tables[t][i], 0.998777f) << "table " << t << " at " << i;
        }
        ASSERT_EQ(provider.tables[t][WaveformProvider::kTableSize - 2], 0.0f);
        ASSERT_EQ(provider.tables[t][WaveformProvider::kTableSize - 1], 0.0f);
    }
}
