// A failed save must leave the file the user had saved before untouched and
// no temporary file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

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
    void TearDown() override {
        Graumholt::injectFileReplaceFailure(FileReplaceStep::kNone);
        if (!reachableFolder.empty()) std::filesystem::remove_all(reachableFolder);
    }

    void expectPreviousFileOnly() {
        EXPECT_EQ(readBytes(target), previous);
        EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"saved.bgp"});
    }

#ifndef _WIN32
    // The unprivileged user of saveAsUnprivilegedUser must reach the folder,
    // and a build tree may lie inside a folder only its owner may enter (a
    // private temporary checkout). So the test moves to a folder of its own
    // in the system's temporary folder, which everyone may enter.
    void moveWhereTheUnprivilegedUserCanReach() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skarnel-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        reachableFolder = pattern;
        folder = reachableFolder;
        target = folder / "saved.bgp";
        ASSERT_TRUE(bank[53].writeToFile(target.string().c_str()));
        previous = readBytes(target);
    }

    // Root may write anything: saves program 7 over the target in a child
    // process switched to the unprivileged user 65534. The child's result,
    // or nothing when it could not switch.
    std::optional<bool> saveAsUnprivilegedUser() {
        const pid_t child = fork();
        if (child == 0) {
            const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
            _exit(!dropped ? 2 : bank[7].writeToFile(target.string().c_str()) ? 1 : 0);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2) {
            return std::nullopt;
        }
        return WEXITSTATUS(status) == 1;
    }

    // Saves program 7 over the target with a file size limit below the
    // program's size, so the write fails part way as on a full disk.
    bool saveWithFilesLimitedTo100Bytes() {
        rlimit original{};
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = original;
        tiny.rlim_cur = 100;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        const bool saved = bank[7].writeToFile(target.string().c_str());
        setrlimit(RLIMIT_FSIZE, &original);
        std::signal(SIGXFSZ, previousHandler);
        return saved;
    }
#endif

    std::filesystem::path folder;
    std::filesystem::path target;
    std::filesystem::path reachableFolder;  // made by moveWhereTheUnprivilegedUserCanReach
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

// A folder that takes no new file but holds a writable target: the target is
// overwritten in place. Whatever the old file's length, a complete save
// leaves exactly the new bytes, and a save that fails writing or flushing
// leaves exactly the old ones; no other file ever appears.
TEST_F(ProgramFileSave, FolderWithoutNewFilesOverwritesTheTargetInPlace) {
    const std::string newBytes = [&] {
        const auto scratch = folder / ".." / (folder.filename().string() + "-new.bgp");
        EXPECT_TRUE(bank[7].writeToFile(scratch.string().c_str()));
        std::string bytes = readBytes(scratch);
        std::filesystem::remove(scratch);
        return bytes;
    }();
    struct Case {
        std::string old;
        FileReplaceStep failure;
    };
    const std::string longer(5000, 'x');
    for (const Case& c : {Case{"short", FileReplaceStep::kNone}, Case{longer, FileReplaceStep::kNone},
                          Case{"short", FileReplaceStep::kWrite}, Case{longer, FileReplaceStep::kWrite},
                          Case{"short", FileReplaceStep::kFlush}, Case{longer, FileReplaceStep::kFlush},
                          Case{"", FileReplaceStep::kWrite}}) {
        SCOPED_TRACE(std::to_string(c.old.size()) + " bytes, failure " + std::to_string(static_cast<int>(c.failure)));
        writeBytes(target, c.old);
        Graumholt::injectFileReplaceFailures({FileReplaceStep::kFolderRefusesNewFiles, c.failure});
        const bool saved = bank[7].writeToFile(target.string().c_str());
        EXPECT_EQ(saved, c.failure == FileReplaceStep::kNone);
        EXPECT_EQ(readBytes(target), saved ? newBytes : c.old);
        EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"saved.bgp"});
    }
    // Without a file to overwrite there is nothing to save into.
    Graumholt::injectFileReplaceFailure(FileReplaceStep::kFolderRefusesNewFiles);
    EXPECT_FALSE(bank[7].writeToFile((folder / "absent.bgp").string().c_str()));
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"saved.bgp"});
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
    EXPECT_FALSE(saveWithFilesLimitedTo100Bytes());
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
    if (geteuid() == 0) {
        moveWhereTheUnprivilegedUserCanReach();
        if (HasFatalFailure()) return;
    }
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::all);
    const auto attempt = [&] { return bank[7].writeToFile(target.string().c_str()); };
    if (geteuid() != 0) {
        EXPECT_FALSE(attempt());
    } else {
        const std::optional<bool> saved = saveAsUnprivilegedUser();
        if (!saved) GTEST_SKIP() << "cannot switch to an unprivileged user";
        EXPECT_FALSE(*saved);
    }
    expectPreviousFileOnly();
}

// Saving through a link replaces the file at the end of the link chain and
// keeps every link a link, also when that file does not exist yet.
TEST_F(ProgramFileSave, SavingThroughALinkReplacesTheLinkedFile) {
    namespace fs = std::filesystem;
    fs::create_directory(folder / "sub");
    struct Case {
        std::vector<std::pair<const char*, const char*>> links;  // link name, what it names
        const char* saveAt;
        const char* savedFile;
    };
    const Case cases[] = {
        {{{"link.bgp", "saved.bgp"}}, "link.bgp", "saved.bgp"},
        {{{"outer.bgp", "inner.bgp"}, {"inner.bgp", "saved.bgp"}}, "outer.bgp", "saved.bgp"},
        {{{"dangling.bgp", "sub/fresh.bgp"}}, "dangling.bgp", "sub/fresh.bgp"},
        {{{"sub/up.bgp", "../saved.bgp"}}, "sub/up.bgp", "saved.bgp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveAt);
        for (auto [name, names] : c.links) fs::create_symlink(names, folder / name);
        ASSERT_TRUE(bank[7].writeToFile((folder / c.saveAt).string().c_str()));
        for (auto [name, names] : c.links) {
            EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
            EXPECT_EQ(fs::read_symlink(folder / name), names);
        }
        DivASkarnelProgram read;
        ASSERT_TRUE(read.readFromFile((folder / c.savedFile).string().c_str()));
        expectSameProgram(read, bank[7]);
        for (auto [name, names] : c.links) fs::remove(folder / name);
        ASSERT_TRUE(bank[53].writeToFile(target.string().c_str()));
    }
}

// Replacing by rename gives the file back its owner (where the saver may)
// and its permission bits.
TEST_F(ProgramFileSave, OverwriteKeepsTheOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(bank[7].writeToFile(target.string().c_str()));
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
}

// A shared presets folder the user may not write, holding a file the user
// may: the save writes the file in place, keeps its inode, owner and mode,
// and leaves no other file. Root ignores permissions, so as root the save
// runs in a child process switched to an unprivileged user that owns the
// file but not the folder.
TEST_F(ProgramFileSave, ReadOnlyFolderWithAWritableFileIsSavedInPlace) {
    namespace fs = std::filesystem;
    if (geteuid() == 0) {
        moveWhereTheUnprivilegedUserCanReach();
        if (HasFatalFailure()) return;
    }
    struct stat before {};
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    const auto attempt = [&] { return bank[7].writeToFile(target.string().c_str()); };
    bool saved = false;
    if (geteuid() != 0) {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        saved = attempt();
        fs::permissions(folder, fs::perms::owner_all);
    } else {
        ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        const std::optional<bool> childSaved = saveAsUnprivilegedUser();
        if (!childSaved) GTEST_SKIP() << "cannot switch to an unprivileged user";
        saved = *childSaved;
    }
    EXPECT_TRUE(saved);
    DivASkarnelProgram read;
    ASSERT_TRUE(read.readFromFile(target.string().c_str()));
    expectSameProgram(read, bank[7]);
    struct stat after {};
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"saved.bgp"});
}

// A real failure part way through an in-place write: a file size limit stops
// the write as a full disk would, and the old bytes are written back.
TEST_F(ProgramFileSave, DiskFullMidInPlaceWriteRestoresTheOldBytes) {
    const std::string old = "Name = an older, shorter file;\n";
    writeBytes(target, old);
    Graumholt::injectFileReplaceFailure(FileReplaceStep::kFolderRefusesNewFiles);
    EXPECT_FALSE(saveWithFilesLimitedTo100Bytes());
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"saved.bgp"});
}
#endif

}  // namespace
