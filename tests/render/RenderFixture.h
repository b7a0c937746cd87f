#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/RenderRun.h"

namespace rendertest {

// Each test gets its own empty folder in the build tree and runs the tool there.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(SKARNEL_RENDER_PATH).empty()) GTEST_SKIP() << "skarnel-render is not built here";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir = freshDir(name);
    }

    RunResult run(const std::vector<std::string>& args, RunLimits limits = {}) {
        return runRender(args, dir, limits);
    }
    std::filesystem::path path(const std::string& name) const { return dir / name; }

    std::filesystem::path dir;
};

}  // namespace rendertest
