// Replacing a file's content through a new file renamed over it: what a failure leaves behind
// (nothing of its own, and the earlier content whole) and what a success keeps of the target.
#include "servers/FileReplacement.h"

#include "tests/support/TestFiles.h"
#include "tests/support/ThrownMessage.h"
#include "text/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brenmar {
namespace {

namespace fs = std::filesystem;
using test::ThrownMessage;

const Text Earlier = "whois.jprs.jp\r\nwhois.nic.ad.jp\r\n";

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// Lowers the largest file this process may write while it lives; a write beyond it then fails
// with EFBIG, as it does in the program, which ignores SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

// A file system of 1 MB of its own at `folder`, mounted in a mount namespace of this process
// only, so that nothing outside the test ever sees it. Needs root.
class SmallFileSystem {
  public:
    explicit SmallFileSystem(const std::string& folder) : folder_(folder) {
        fs::create_directory(folder);
        static const bool ownNamespace =
            ::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        mounted_ =
            ownNamespace && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m,mode=0777") == 0;
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    ~SmallFileSystem() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

  private:
    std::string folder_;
    bool mounted_ = false;
};

// What stands at the target's name before the write, and what stops the write.
enum class Scene {
    FullDisk,          // a 1 MB file system that the new content does not fit on
    FileSizeLimit,     // the process may write no file larger than 4 KiB
    ReadOnlyTarget,    // the file may not be written, although its folder may
    FolderNotWritable, // the file may be written, but its folder takes no new file
    FolderMissing,
    NamedPipe,    // nobody reads it: opening it for writing would wait for ever
    LinkToDevice, // a symbolic link to /dev/zero
    Folder,       // a folder of the target's name
    LinkLoop,     // two symbolic links naming each other
};

struct FailedWrite {
    const char* name;
    Scene scene;
    std::string message; // the whole message; %s stands for the path
};

void PrintTo(const FailedWrite& row, std::ostream* out) {
    *out << row.name;
}

const std::string CannotCreate = "ファイル %s を作成できません";
const std::string WriteError = "ストリームへの書き込みエラー";

const FailedWrite FailedWrites[] = {
    {"FullDisk", Scene::FullDisk, WriteError},
    {"FileSizeLimit", Scene::FileSizeLimit, WriteError},
    {"ReadOnlyTarget", Scene::ReadOnlyTarget, CannotCreate},
    {"FolderNotWritable", Scene::FolderNotWritable, CannotCreate},
    {"FolderMissing", Scene::FolderMissing, CannotCreate},
    {"NamedPipe", Scene::NamedPipe, CannotCreate},
    {"LinkToDevice", Scene::LinkToDevice, CannotCreate},
    {"Folder", Scene::Folder, CannotCreate},
    {"LinkLoop", Scene::LinkLoop, CannotCreate},
};

class FailedWriteTable : public testing::TestWithParam<FailedWrite> {
  protected:
    test::TempFolder folder;
};

TEST_P(FailedWriteTable, GivesTheMessageAndLeavesTheTargetAsItWas) {
    const FailedWrite& row = GetParam();
    std::string dir = folder.path(".");
    std::string target = folder.path("Korvane.LST");
    Text bytes = Text(40 * 1024, 'x') + "\r\n";
    std::optional<SmallFileSystem> small;
    std::optional<FileSizeLimit> limit;
    bool withoutRoot = false;

    switch (row.scene) {
    case Scene::FullDisk:
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a file system of 1 MB needs root";
        dir = folder.path("small");
        small.emplace(dir);
        ASSERT_TRUE(small->mounted()) << "root could not mount a tmpfs";
        target = dir + "/Korvane.LST";
        bytes = Text(2 * 1024 * 1024, 'x');
        std::ofstream(target, std::ios::binary) << Earlier;
        break;
    case Scene::FileSizeLimit:
        folder.write("Korvane.LST", Earlier);
        limit.emplace(4096);
        break;
    case Scene::ReadOnlyTarget:
        fs::permissions(dir, fs::perms::all);
        folder.write("Korvane.LST", Earlier);
        ::chmod(target.c_str(), 0444);
        withoutRoot = true;
        break;
    case Scene::FolderNotWritable:
        folder.write("Korvane.LST", Earlier);
        ::chmod(target.c_str(), 0666);
        ::chmod(dir.c_str(), 0555);
        withoutRoot = true;
        break;
    case Scene::FolderMissing:
        dir = folder.path("missing");
        target = dir + "/Korvane.LST";
        break;
    case Scene::NamedPipe:
        ASSERT_EQ(::mkfifo(target.c_str(), 0666), 0);
        break;
    case Scene::LinkToDevice:
        fs::create_symlink("/dev/zero", target);
        break;
    case Scene::Folder:
        fs::create_directory(target);
        break;
    case Scene::LinkLoop:
        fs::create_symlink("Other.LST", target);
        fs::create_symlink("Korvane.LST", folder.path("Other.LST"));
        break;
    }
    const fs::file_type typeBefore = fs::symlink_status(target).type();
    const std::vector<std::string> namesBefore =
        fs::exists(dir) ? Names(dir) : Names(folder.path("."));

    std::string shown;
    {
        std::optional<test::WithoutRootRights> restricted;
        if (withoutRoot) {
            restricted.emplace();
            if (!restricted->permissionBitsApply())
                GTEST_SKIP() << "cannot leave root's rights here";
        }
        shown = ThrownMessage([&] { ReplaceFileContent(target, bytes); });
    }
    limit.reset();
    if (row.scene == Scene::FolderNotWritable)
        ::chmod(dir.c_str(), 0755);

    std::string expected = row.message;
    if (const auto at = expected.find("%s"); at != std::string::npos)
        expected.replace(at, 2, target);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(fs::symlink_status(target).type(), typeBefore);
    if (typeBefore == fs::file_type::regular) {
        std::ifstream in(target, std::ios::binary);
        EXPECT_EQ(Text(std::istreambuf_iterator<char>(in), {}), Earlier);
    }
    // Nothing new is left beside it, and a missing folder stays missing.
    EXPECT_EQ(fs::exists(dir) ? Names(dir) : Names(folder.path(".")), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FailedWriteTable, testing::ValuesIn(FailedWrites),
                         test::RowName());

class ReplaceFileContentTest : public testing::Test {
  protected:
    test::TempFolder folder;
};

TEST_F(ReplaceFileContentTest, ReplacesAnyContentWholeAndLeavesNothingElse) {
    const std::string target = folder.path("saved.txt");
    Text everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.push_back(static_cast<char>(i));
    for (const Text& bytes : {everyByte + "\r\n\n\r" + everyByte, Text("x\r\n"), Text()}) {
        ReplaceFileContent(target, bytes);
        EXPECT_EQ(folder.read("saved.txt"), bytes);
        EXPECT_EQ(Names(folder.path(".")), std::vector<std::string>{"saved.txt"});
    }
}

TEST_F(ReplaceFileContentTest, NewFileTakesTheUsersUmaskAndAReplacedOneKeepsItsBits) {
    const mode_t previous = ::umask(022);
    ReplaceFileContent(folder.path("new.txt"), "new\r\n");
    ::umask(previous);
    EXPECT_EQ(ModeOf(folder.path("new.txt")), 0644u);

    for (const mode_t mode : {0600u, 0640u, 0666u, 0604u}) {
        folder.write("kept.txt", Earlier);
        ::chmod(folder.path("kept.txt").c_str(), mode);
        ReplaceFileContent(folder.path("kept.txt"), "replaced\r\n");
        EXPECT_EQ(ModeOf(folder.path("kept.txt")), mode);
        EXPECT_EQ(folder.read("kept.txt"), "replaced\r\n");
    }
}

TEST_F(ReplaceFileContentTest, OwnerOnlyMakesTheFileTheUsersAloneWhateverItsBitsBefore) {
    const mode_t previous = ::umask(022);
    ReplaceFileContent(folder.path("new.LST"), "a\r\n", FileAccess::OwnerOnly);
    ::umask(previous);
    EXPECT_EQ(ModeOf(folder.path("new.LST")), 0600u);
    for (const mode_t mode : {0644u, 0666u, 0640u}) {
        folder.write("kept.LST", Earlier);
        ::chmod(folder.path("kept.LST").c_str(), mode);
        ReplaceFileContent(folder.path("kept.LST"), "b\r\n", FileAccess::OwnerOnly);
        EXPECT_EQ(ModeOf(folder.path("kept.LST")), 0600u);
        EXPECT_EQ(folder.read("kept.LST"), "b\r\n");
    }
}

TEST_F(ReplaceFileContentTest, SymbolicLinkStaysAndItsDestinationIsReplaced) {
    fs::create_directory(folder.path("real"));
    folder.write("real/list.LST", Earlier);
    ::chmod(folder.path("real/list.LST").c_str(), 0640);
    // A chain: a relative link to a link that names the file by its full path.
    fs::create_symlink(folder.path("real/list.LST"), folder.path("real/absolute"));
    fs::create_symlink("real/absolute", folder.path("Korvane.LST"));

    ReplaceFileContent(folder.path("Korvane.LST"), "gamma\r\n");

    EXPECT_TRUE(fs::is_symlink(folder.path("Korvane.LST")));
    EXPECT_TRUE(fs::is_symlink(folder.path("real/absolute")));
    EXPECT_EQ(folder.read("real/list.LST"), "gamma\r\n");
    EXPECT_EQ(ModeOf(folder.path("real/list.LST")), 0640u);
    EXPECT_EQ(Names(folder.path("real")), (std::vector<std::string>{"absolute", "list.LST"}));
}

TEST_F(ReplaceFileContentTest, LinkToNothingYetCreatesItsDestination) {
    fs::create_directory(folder.path("real"));
    fs::create_symlink("real/list.LST", folder.path("Korvane.LST"));
    ReplaceFileContent(folder.path("Korvane.LST"), "alpha\r\n");
    EXPECT_TRUE(fs::is_symlink(folder.path("Korvane.LST")));
    EXPECT_EQ(folder.read("real/list.LST"), "alpha\r\n");
}

TEST_F(ReplaceFileContentTest, ProcessKilledWhileWritingLeavesTheEarlierContent) {
    folder.write("Korvane.LST", Earlier);
    const std::string target = folder.path("Korvane.LST");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Stops itself with the new file half written: the file-size limit makes the write
        // fail there, and SIGXFSZ, left at its default for once, would end the process at once;
        // a stop in its handler's place holds it at that very point instead.
        ::close(ready[0]);
        std::signal(SIGXFSZ, [](int) {
            (void)!::write(3, "x", 1);
            ::raise(SIGSTOP);
        });
        ::dup2(ready[1], 3);
        rlimit lowered{4096, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
        ReplaceFileContent(target, Text(1024 * 1024, 'x'));
        ::_exit(0);
    }
    ::close(ready[1]);
    char signalled = 0;
    ASSERT_EQ(::read(ready[0], &signalled, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(folder.read("Korvane.LST"), Earlier);
}

} // namespace
} // namespace brenmar
