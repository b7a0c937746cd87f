#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gui/CFileSelector.h"

namespace {

// A program-file request as the editor's commands fill it in.
struct ProgramFileRequest {
    vst::VstFileType type{};
    char path[1024] = {};
    vst::VstFileSelect select{};

    explicit ProgramFileRequest(bool save) {
        std::strcpy(type.name, "BG Program File");
        std::strcpy(type.macType, "BGP");
        std::strcpy(type.dosType, "bgp");
        std::strcpy(type.unixType, "bgp");
        std::strcpy(type.mimeType1, "program/bgp");
        std::strcpy(type.mimeType2, "program/bgp");
        select.command = save ? vst::kVstFileSave : vst::kVstFileLoad;
        select.type = vst::kVstFileType;
        select.nbFileTypes = 1;
        select.fileTypes = &type;
        std::strcpy(select.title, save ? "Save BG program file" : "Load BG program file");
        select.returnPath = path;
    }
};

class FileSelector : public ::testing::Test {
protected:
    FileChooserRequest asked;
    std::string answer;
    bool accept = true;

    FileSelector() {
        CFileSelector::setChooser(answeredAtOnce([this](const FileChooserRequest& request, std::string& path) {
            asked = request;
            path = answer;
            return accept;
        }));
    }
    ~FileSelector() override { CFileSelector::setChooser(nullptr); }
};

TEST_F(FileSelector, HandsTheRequestToTheChooserAndReturnsThePath) {
    ProgramFileRequest request(false);
    answer = "/home/user/preset.bgp";
    CFileSelector selector;
    EXPECT_EQ(selector.run(&request.select), 1);
    EXPECT_STREQ(request.path, "/home/user/preset.bgp");
    EXPECT_FALSE(asked.save);
    EXPECT_EQ(asked.title, "Load BG program file");
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].name, "BG Program File");
    EXPECT_EQ(asked.filters[0].extension, "bgp");
}

TEST_F(FileSelector, SavedNamesWithoutExtensionGetTheFileTypes) {
    for (const auto& [typed, saved] : {std::pair{"/tmp/crunch", "/tmp/crunch.bgp"},
                                       std::pair{"/tmp/crunch.bgp", "/tmp/crunch.bgp"},
                                       std::pair{"/tmp/crunch.txt", "/tmp/crunch.txt"},
                                       std::pair{"/tmp/dir.d/crunch", "/tmp/dir.d/crunch.bgp"},
                                       std::pair{"/tmp/.hidden", "/tmp/.hidden.bgp"}}) {
        ProgramFileRequest request(true);
        answer = typed;
        EXPECT_EQ(CFileSelector().run(&request.select), 1);
        EXPECT_STREQ(request.path, saved);
        EXPECT_TRUE(asked.save);
    }
}

TEST_F(FileSelector, CancelOrUnusableAnswersLeaveTheBufferAlone) {
    ProgramFileRequest request(false);
    std::strcpy(request.path, "unchanged");
    accept = false;
    answer = "/tmp/x.bgp";
    EXPECT_EQ(CFileSelector().run(&request.select), 0);
    accept = true;
    answer = std::string(1100, 'a');  // longer than the buffer: a cut name would be another file
    EXPECT_EQ(CFileSelector().run(&request.select), 0);
    request.select.sizeReturnPath = 8;
    answer = "/tmp/abcdefgh.bgp";
    EXPECT_EQ(CFileSelector().run(&request.select), 0);
    EXPECT_STREQ(request.path, "unchanged");
    EXPECT_EQ(CFileSelector().run(nullptr), 0);
    CFileSelector::setChooser(nullptr);  // no dialog available: cancelled
    EXPECT_EQ(CFileSelector().run(&request.select), 0);
}

}  // namespace
