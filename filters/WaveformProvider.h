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
    static constexpr int kBuiltInCount = 20;
    static constexpr int kFirstUserTable = 20;
    static constexpr int kLastUserTable = 32;
    // Peaks the tables are normalised to after building.
    static constexpr float kUserPeak = 0.998777f;
    static constexpr float kBuiltInPeak = 0.9777f;

    WaveformProvider();
    virtual ~WaveformProvider();
    WaveformProvider(const WaveformProvider&) = delete;
    WaveformProvider& operator=(const WaveformProvider&) = delete;

    std::string folderName = "waveforms";
    std::string baseFolder;
    float tables[kTableCount][kTableSize] = {};
    std::unique_ptr<float[]> scratch;

    // Computes the built-in tables, clears the rest and reads the user files.
    void buildTables();
    // Reads one file into a table: WAV when the path contains ".wav", raw
    // little-endian 32-bit floats otherwise. A file that cannot be read leaves
    // the table as it was.
    void loadTable(const std::string& path, int table);
    // Where a user file of the given name is looked for.
    std::string userFilePath(const std::string& fileName) const;

private:
    void computeBuiltInTables();
    void loadUserFiles();
    void loadRaw(const std::string& path, float* table);
    void loadWav(const std::string& path, float* table);
    void normalise(int firstTable, int lastTable, float peak);
};

}  // namespace Graumholt
