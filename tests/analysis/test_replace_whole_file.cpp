// The program's one whole-file writer: the mode of what it writes, links followed to their file,
// files that are not regular written in place, the policies for a file this user may not write,
// and no temporary file left behind by a failure.
#include "analysis/replace_whole_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/file_bytes.h"

namespace peltaro {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

// A new folder under the temporary folder, removed with all it holds.
class WriterFolder {
public:
    WriterFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "writer.XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~WriterFolder()
    {
        if (!path_.empty()) {
            ::chmod(path_.c_str(), 0755);
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    WriterFolder(const WriterFolder&) = delete;
    WriterFolder& operator=(const WriterFolder&) = delete;

    std::string operator/(const std::string& name) const { return path_ + '/' + name; }
    const std::string& path() const { return path_; }

    // The names in the folder, sorted (hidden ones too: a temporary file left would show).
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

ino_t InodeOf(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The process's umask set for the guard's life.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : saved_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(saved_); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t saved_;
};

TEST(ReplaceWholeFile, ANewFileHasTheModeOfANewFileLessTheUmask)
{
    struct Case {
        mode_t umask;
        mode_t mode;
    };
    for (const Case& c : {Case{022, 0644}, Case{002, 0644}, Case{027, 0640}, Case{077, 0600}}) {
        WriterFolder folder;
        ASSERT_FALSE(folder.path().empty());
        const std::string path = folder / "new.txt";
        {
            const UmaskGuard mask(c.umask);
            EXPECT_EQ(ReplaceWholeFile(path, "abc", UnwritableTarget::Refuse), 0);
        }
        EXPECT_EQ(ModeOf(path) & 07777, c.mode) << "umask " << std::oct << c.umask;
        EXPECT_EQ(ReadFileBytes(path), "abc");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"new.txt"});
    }
}

// A file written over is a new file with the old one's permission bits, whatever the policy
// (the worksheet's data file included, which used to get a new file's bits).
TEST(ReplaceWholeFile, AFileWrittenOverKeepsItsPermissionBits)
{
    for (const UnwritableTarget policy : {UnwritableTarget::Refuse, UnwritableTarget::Replace}) {
        WriterFolder folder;
        const std::string path = folder / "kept.txt";
        ASSERT_TRUE(WriteFileBytes(path, "old content, longer than the new"));
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        const ino_t before = InodeOf(path);

        EXPECT_EQ(ReplaceWholeFile(path, "new", policy), 0);
        EXPECT_EQ(ReadFileBytes(path), "new");
        EXPECT_EQ(ModeOf(path) & 07777, mode_t(0600));
        EXPECT_NE(InodeOf(path), before);  // renamed into place, not written in it
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.txt"});
    }
}

// A link, or a chain of them, relative or absolute, is followed to the file it names, which gets
// the content (its own bits kept); the links stay as they were.
TEST(ReplaceWholeFile, LinksAreFollowedToTheFileTheyName)
{
    WriterFolder folder;
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
    const std::string target = folder / "sub/target.txt";
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("sub/target.txt", (folder / "relative").c_str()), 0);
    ASSERT_EQ(::symlink((folder / "relative").c_str(), (folder / "chain").c_str()), 0);

    EXPECT_EQ(ReplaceWholeFile(folder / "chain", "through the chain", UnwritableTarget::Refuse), 0);
    EXPECT_TRUE(S_ISLNK(ModeOf(folder / "chain")));
    EXPECT_TRUE(S_ISLNK(ModeOf(folder / "relative")));
    EXPECT_EQ(ReadFileBytes(target), "through the chain");
    EXPECT_EQ(ModeOf(target) & 07777, mode_t(0640));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"chain", "relative", "sub"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "sub"),
                            std::filesystem::directory_iterator()),
              1);

    // A link to nothing makes the file it names.
    ASSERT_EQ(::symlink("made.txt", (folder / "dangling").c_str()), 0);
    EXPECT_EQ(ReplaceWholeFile(folder / "dangling", "made", UnwritableTarget::Refuse), 0);
    EXPECT_TRUE(S_ISLNK(ModeOf(folder / "dangling")));
    EXPECT_EQ(ReadFileBytes(folder / "made.txt"), "made");

    // Links that lead round in a circle fail and make nothing.
    ASSERT_EQ(::symlink("loop-b", (folder / "loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", (folder / "loop-b").c_str()), 0);
    EXPECT_EQ(ReplaceWholeFile(folder / "loop-a", "x", UnwritableTarget::Refuse), ELOOP);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"chain", "dangling", "loop-a", "loop-b",
                                                        "made.txt", "relative", "sub"}));
}

// A pipe is written in place: its reader gets the bytes and it stays a pipe. Without a reader
// the write fails at once instead of waiting for one.
TEST(ReplaceWholeFile, APipeIsWrittenInPlace)
{
    WriterFolder folder;
    const std::string pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_EQ(ReplaceWholeFile(pipe, "unread", UnwritableTarget::Refuse), ENXIO);

    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(ReplaceWholeFile(pipe, "through the pipe", UnwritableTarget::Refuse), 0);
    char buffer[64] = {};
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
    EXPECT_TRUE(S_ISFIFO(ModeOf(pipe)));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pipe"});
}

TEST(ReplaceWholeFile, FailuresGiveTheSystemsErrorAndLeaveNothing)
{
    WriterFolder folder;
    ASSERT_EQ(::mkdir((folder / "folder").c_str(), 0755), 0);
    struct Case {
        std::string path;
        int error;
    };
    for (const Case& c : {Case{folder / "missing/file.txt", ENOENT}, Case{folder / "folder", EISDIR},
                          Case{folder / "folder/", EISDIR}, Case{"", ENOENT}}) {
        EXPECT_EQ(ReplaceWholeFile(c.path, "x", UnwritableTarget::Replace), c.error) << c.path;
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"folder"});
    EXPECT_TRUE(std::filesystem::is_empty(folder / "folder"));
}

// Runs `work` as a user for whom permissions count ("nobody" when this process is root) and gives
// what it returned (0 to 255), or -1 when that cannot be done.
int AsUnprivilegedUser(const std::function<int()>& work)
{
    if (::geteuid() != 0) {
        return work();
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
        return -1;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            ::_exit(255);
        }
        ::_exit(work() & 0xff);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Hands the path to the user of AsUnprivilegedUser (a no-op unless this process is root).
bool GiveToUnprivilegedUser(const std::string& path)
{
    if (::geteuid() != 0) {
        return true;
    }
    const passwd* nobody = ::getpwnam("nobody");
    return nobody != nullptr && ::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
}

// A file this user may not write, in a folder the user may write: refused, or replaced by a file
// with a new file's bits (the old ones would lock the user out again).
TEST(ReplaceWholeFile, AFileThisUserMayNotWriteIsRefusedOrReplaced)
{
    for (const UnwritableTarget policy : {UnwritableTarget::Refuse, UnwritableTarget::Replace}) {
        WriterFolder folder;
        const std::string path = folder / "locked.txt";
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        ASSERT_TRUE(GiveToUnprivilegedUser(folder.path()));
        ASSERT_TRUE(WriteFileBytes(path, "old"));
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);

        const int outcome = AsUnprivilegedUser([&] {
            if (::access(folder.path().c_str(), W_OK | X_OK) != 0) {
                return 254;  // the temporary folder is out of this user's reach
            }
            const UmaskGuard mask(022);
            return ReplaceWholeFile(path, "new", policy);
        });
        if (outcome == -1 || outcome == 254) {
            GTEST_SKIP() << "no unprivileged user that can reach " << folder.path();
        }
        if (policy == UnwritableTarget::Refuse) {
            EXPECT_EQ(outcome, EACCES);
            EXPECT_EQ(ReadFileBytes(path), "old");
            EXPECT_EQ(ModeOf(path) & 07777, mode_t(0));
        } else {
            EXPECT_EQ(outcome, 0);
            EXPECT_EQ(ReadFileBytes(path), "new");
            EXPECT_EQ(ModeOf(path) & 07777, mode_t(0644));
        }
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"locked.txt"});
    }
}

// A file this user may write, in a folder where no new file can be made, is written in place
// (the same file, its bits kept) under either policy.
TEST(ReplaceWholeFile, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    for (const UnwritableTarget policy : {UnwritableTarget::Refuse, UnwritableTarget::Replace}) {
        WriterFolder folder;
        const std::string path = folder / "open.txt";
        ASSERT_TRUE(WriteFileBytes(path, "old content, longer than the new"));
        ASSERT_TRUE(GiveToUnprivilegedUser(path));
        ASSERT_EQ(::chmod(path.c_str(), 0620), 0);
        ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
        const ino_t before = InodeOf(path);

        const int outcome = AsUnprivilegedUser([&] {
            if (::access(folder.path().c_str(), X_OK) != 0) {
                return 254;
            }
            return ReplaceWholeFile(path, "new", policy);
        });
        ::chmod(folder.path().c_str(), 0755);
        if (outcome == -1 || outcome == 254) {
            GTEST_SKIP() << "no unprivileged user that can reach " << folder.path();
        }
        EXPECT_EQ(outcome, 0);
        EXPECT_EQ(ReadFileBytes(path), "new");
        EXPECT_EQ(InodeOf(path), before);
        EXPECT_EQ(ModeOf(path) & 07777, mode_t(0620));
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"open.txt"});
    }
}

}  // namespace
}  // namespace peltaro
