#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "programs/DivASkarnelProgram.h"
#include "programs/FactoryPresets.h"

namespace progfile_test {

// An empty folder of its own for each test.
inline std::filesystem::path freshFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const std::filesystem::path folder = std::filesystem::path(SKARNEL_TEST_OUTPUT_DIR) / "progfile" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<Graumholt::DivASkarnelProgram> factoryBank() {
    std::vector<Graumholt::DivASkarnelProgram> bank(Graumholt::kNumPrograms);
    Graumholt::fillFactoryBank(bank.data(), Graumholt::kNumPrograms);
    return bank;
}

inline std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Every value of two records, by parameter index, and the names.
inline void expectSameProgram(const Graumholt::DivASkarnelProgram& actual,
                              const Graumholt::DivASkarnelProgram& expected) {
    EXPECT_STREQ(actual.name, expected.name);
    for (int index = 0; index < Graumholt::kNumParameters; ++index) {
        EXPECT_EQ(actual.getValue(index), expected.getValue(index)) << Graumholt::kParameters[index].fileKey;
    }
}

}  // namespace progfile_test
