// The current program record read on one control thread (the editor saving
// it) while another writes it (a host loading a state, a rename): every copy
// is one whole record, never half of each, and under ThreadSanitizer (tsan
// preset) the reads and writes are race-free.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "engine/Engine.h"

namespace {

using Graumholt::DivASkarnelProgram;
using Graumholt::Engine;
using Graumholt::kNumParameters;

DivASkarnelProgram uniformRecord(double value, const char* name) {
    DivASkarnelProgram record;
    for (int slot = 0; slot < kNumParameters; ++slot) record.setSlot(slot, value);
    record.setName(name);
    return record;
}

// The record is one of the two written whole, or the failure says how it is mixed.
testing::AssertionResult isWhole(const DivASkarnelProgram& record) {
    for (const auto& [value, name] : {std::pair{0.25, "Alpha Alpha Alpha Alpha"}, std::pair{0.75, "Beta Beta Beta Beta Be"}}) {
        bool same = std::strcmp(record.name, name) == 0;
        for (int slot = 0; slot < kNumParameters && same; ++slot) same = record.slot(slot) == value;
        if (same) return testing::AssertionSuccess();
    }
    std::string values;
    for (int slot = 0; slot < kNumParameters; ++slot) values += std::to_string(record.slot(slot)) + " ";
    return testing::AssertionFailure() << "mixed record \"" << record.name << "\": " << values;
}

TEST(ProgramRecordRead, CopiesAreWholeWhileAnotherThreadReplacesTheRecord) {
    Engine engine;
    const DivASkarnelProgram alpha = uniformRecord(0.25, "Alpha Alpha Alpha Alpha");
    const DivASkarnelProgram beta = uniformRecord(0.75, "Beta Beta Beta Beta Be");
    engine.replaceCurrentProgram(alpha);
    std::atomic<bool> reading{true};
    std::thread writer([&] {
        for (long i = 0; reading.load() || i < 2000; ++i) {
            engine.replaceCurrentProgram(i % 2 == 0 ? beta : alpha);
        }
    });
    int mixed = 0;
    for (int i = 0; i < 20000 && mixed < 3; ++i) {
        const DivASkarnelProgram copy = engine.currentProgramRecord();
        const testing::AssertionResult whole = isWhole(copy);
        EXPECT_TRUE(whole) << "read " << i;
        mixed += whole ? 0 : 1;
        char name[DivASkarnelProgram::kNameLength + 1] = {};
        engine.programName(engine.currentProgram(), name);
        EXPECT_TRUE(std::strcmp(name, alpha.name) == 0 || std::strcmp(name, beta.name) == 0) << name;
    }
    reading = false;
    writer.join();
}

}  // namespace
