// A failed save must leave the file the user had saved before untouched and
// no temporary file behind.
#include <gtest/gtest.h>

#include <csignal>

#include "ProgramFileTestSupport.h"
#include "programs/AtomicFileWriter.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using Graumholt::DivASkarnelProgram;
using Graumholt::FileReplaceStep;
using namespace progfile_test;

class ProgramFileSave : public ::testing::Test {
protected:
    void SetUp() override {
        folder = freshFolder();
        target = folder / "saved.bgp";
        bank = factoryBank();
        ASSERT_TRUE(bank[53].writeToFile(target.string().c_str()));
        previous = readBytes(target);
    }
    void TearDown() override { Graumholt::injectFileReplaceFailure(FileReplaceStep::kNone); }

    void expectPreviousFileOnly() {
        EXPECT_EQ(readBytes(target), previous);
        EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"saved.bgp"});
    }

    std::filesystem::path folder;
    std::filesystem::path target;
    std::vector<DivASkarnelProgram> bank;
    std::string previous;
};

TEST_F(ProgramFileSave, FailureAtAnyStepKeepsThePreviousFile) {
    for (FileReplaceStep step : {FileReplaceStep::kCreateTemporary, FileReplaceStep::kWrite, FileReplaceStep::kFlush,
                                 FileReplaceStep::kReplace}) {
        SCOPED_TRACE(static_cast<int>(step));
        Graumholt::injectFileReplaceFailure(step);
        EXPECT_FALSE(bank[7].writeToFile(target.string().c_str()));
        expectPreviousFileOnly();
    }
    Graumholt::injectFileReplaceFailure(FileReplaceStep::kNone);
    ASSERT_TRUE(bank[7].writeToFile(target.string().c_str()));
    EXPECT_NE(readBytes(target), previous);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"saved.bgp"});
}

TEST_F(ProgramFileSave, FailureCreatingANewFileLeavesNothing) {
    const auto fresh = folder / "new.bgp";
    Graumholt::injectFileReplaceFailure(FileReplaceStep::kWrite);
    EXPECT_FALSE(bank[7].writeToFile(fresh.string().c_str()));
    EXPECT_FALSE(std::filesystem::exists(fresh));
    expectPreviousFileOnly();
}

TEST_F(ProgramFileSave, PathThatCannotBeCreatedWritesNothing) {
    // Root may write into read-only folders; a regular file as the parent
    // stops everyone.
    const auto underAFile = target / "program.bgp";
    EXPECT_FALSE(bank[7].writeToFile(underAFile.string().c_str()));
    EXPECT_FALSE(bank[7].writeToFile((folder / "missing" / "program.bgp").string().c_str()));
    EXPECT_FALSE(bank[7].writeToFile(folder.string().c_str()));  // the folder itself
    EXPECT_FALSE(bank[7].writeToFile(nullptr));
    EXPECT_FALSE(bank[7].writeToFile(""));
    expectPreviousFileOnly();
}

#ifndef _WIN32
// A real write failure rather than an injected one: a file size limit below
// the program's size makes the write fail part way, as a full disk does.
TEST_F(ProgramFileSave, DiskFullMidWriteKeepsThePreviousFile) {
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = original;
    tiny.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool saved = bank[7].writeToFile(target.string().c_str());
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    expectPreviousFileOnly();
}

TEST_F(ProgramFileSave, OverwriteKeepsPermissions) {
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    ASSERT_TRUE(bank[7].writeToFile(target.string().c_str()));
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Renaming needs only the folder's permission, so a file the user made
// read-only must be refused explicitly. Root may write anything; the save is
// then tried as an unprivileged user in a child process.
TEST_F(ProgramFileSave, ReadOnlyFileIsNotReplaced) {
    namespace fs = std::filesystem;
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::all);
    const auto attempt = [&] { return bank[7].writeToFile(target.string().c_str()); };
    if (geteuid() != 0) {
        EXPECT_FALSE(attempt());
    } else {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
            _exit(!dropped ? 2 : attempt() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot switch to an unprivileged user";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    expectPreviousFileOnly();
}

TEST_F(ProgramFileSave, SavingThroughALinkReplacesTheLinkedFile) {
    const auto link = folder / "link.bgp";
    std::filesystem::create_symlink("saved.bgp", link);
    ASSERT_TRUE(bank[7].writeToFile(link.string().c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    DivASkarnelProgram read;
    ASSERT_TRUE(read.readFromFile(target.string().c_str()));
    expectSameProgram(read, bank[7]);
}
#endif

}  // namespace
