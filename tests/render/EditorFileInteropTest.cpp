// Program files move between skarnel-render and the plug-in's own editor:
// the editor's writer and the tool's produce the same bytes, and each reads
// what the other wrote.
#include "programs/DivASkarnelProgram.h"
#include "programs/FactoryPresets.h"
#include "render/RenderFixture.h"

namespace rendertest {
namespace {

using EditorFileInteropTest = RenderTest;

// Programs with every kind of line: names of all three selectors, filter
// modes 1/3 and 2/3, interpolation values, volumes and saturations.
const int kSampledPrograms[] = {0, 7, 10, 35, 43, 54, 55};

TEST_F(EditorFileInteropTest, ToolAndEditorWriteTheSameFile) {
    std::vector<Graumholt::DivASkarnelProgram> bank(Graumholt::kNumPrograms);
    Graumholt::fillFactoryBank(bank.data(), Graumholt::kNumPrograms);
    for (int program : kSampledPrograms) {
        SCOPED_TRACE(program);
        ASSERT_EQ(run({"--quiet", "--program", std::to_string(program), "--save", "tool.bgp"}).exitCode, 0);
        bank[static_cast<std::size_t>(program)].writeToFile(path("editor.bgp").c_str());
        EXPECT_EQ(readText(path("tool.bgp")), readText(path("editor.bgp")));
    }
}

TEST_F(EditorFileInteropTest, EachReadsWhatTheOtherWrote) {
    std::vector<Graumholt::DivASkarnelProgram> bank(Graumholt::kNumPrograms);
    Graumholt::fillFactoryBank(bank.data(), Graumholt::kNumPrograms);
    for (int program : kSampledPrograms) {
        SCOPED_TRACE(program);
        const auto& factory = bank[static_cast<std::size_t>(program)];

        // Tool writes, editor reads.
        ASSERT_EQ(run({"--quiet", "--program", std::to_string(program), "--save", "tool.bgp"}).exitCode, 0);
        Graumholt::DivASkarnelProgram record;
        record.readFromFile(path("tool.bgp").c_str());
        EXPECT_STREQ(record.name, factory.name);
        for (int i = 0; i < Graumholt::kNumParameters; ++i) {
            EXPECT_NEAR(record.getValue(i), factory.getValue(i), 1e-6) << "parameter " << i;
        }

        // Editor writes, tool reads (into another program) and writes again.
        factory.writeToFile(path("editor.bgp").c_str());
        auto result = run({"--quiet", "--program", program == 0 ? "1" : "0", "--load", "editor.bgp", "--save",
                           "again.bgp"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(readText(path("again.bgp")), readText(path("tool.bgp")));
    }
}

}  // namespace
}  // namespace rendertest
