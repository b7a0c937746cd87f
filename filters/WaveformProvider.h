#pragma once
#include <memory>
#include <string>

namespace Graumholt {

// Library of single-cycle waveform tables: 20 computed, 13 read from user
// files in the "waveforms" folder of the data folder.
class WaveformProvider {
public:
    static constexpr int kTableCount = 35;
    static constexpr int kTableSize = 4096;

    WaveformProvider();
    virtual ~WaveformProvider();
    WaveformProvider(const WaveformProvider&) = delete;
    WaveformProvider& operator=(const WaveformProvider&) = delete;

    std::string folderName = "waveforms";
    std::string baseFolder;
    float tables[kTableCount][kTableSize] = {};
    std::unique_ptr<float[]> scratch;

    void buildTables();
    void loadTable(const std::string& path, int table);
};

}  // namespace Graumholt
