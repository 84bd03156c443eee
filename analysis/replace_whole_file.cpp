#include "analysis/replace_whole_file.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace peltaro {

namespace {

// Links followed at most, as the kernel's own limit for a path.
constexpr int kMaxLinkHops = 40;

// Names of the new file tried before giving up (each an O_EXCL creation).
constexpr int kNameAttempts = 100;

// The descriptor of an open file, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes it now; gives 0 or the errno of the close (an interrupted close has closed it).
    int Close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result != 0 && errno != EINTR ? errno : 0;
    }

private:
    int fd_;
};

// The content of the symbolic link at `path`, or the errno in `error`.
std::string LinkContent(const std::string& path, std::size_t sizeHint, int& error)
{
    std::vector<char> buffer(sizeHint + 1 > 256 ? sizeHint + 1 : 256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            error = errno;
            return {};
        }
        if (static_cast<std::size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        }
        buffer.resize(2 * buffer.size());  // perhaps cut short: read it again, larger
    }
}

// The folder part of `path` ("." for a bare name, "/" at the root).
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// `path` with its symbolic links followed as long as its last part is one; a path whose last
// part does not exist is the answer as it stands (the file will be made there).
int FollowLinks(std::string& path)
{
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            return errno == ENOENT ? 0 : errno;
        }
        if (!S_ISLNK(status.st_mode)) {
            return 0;
        }
        int error = 0;
        const std::string target =
            LinkContent(path, static_cast<std::size_t>(status.st_size), error);
        if (error != 0) {
            return error;
        }
        if (target.empty()) {
            return ENOENT;
        }
        path = target.front() == '/' ? target : FolderOf(path) + '/' + target;
    }
    return ELOOP;
}

// Writes all of `bytes` to `fd` with plain write calls. A short write is followed by another
// call, which reports why the rest does not fit. Gives 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return EIO;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes the existing entry `name` of the folder itself: truncated, then filled (and synced
// when it is a regular file).
int WriteInPlace(int folder, const std::string& name, std::string_view bytes, bool regular)
{
    // A pipe without a reader must not hold the caller: it fails at once instead. Once open, the
    // writes wait for a slow reader as writes to a pipe do.
    const int flags = O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | (regular ? 0 : O_NONBLOCK);
    Descriptor file(::openat(folder, name.c_str(), flags));
    if (file.get() < 0) {
        return errno;
    }
    if (!regular) {
        const int status = ::fcntl(file.get(), F_GETFL);
        if (status != -1) {
            (void)::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK);
        }
    }
    int error = WriteAll(file.get(), bytes);
    if (error == 0 && regular && ::fsync(file.get()) != 0) {
        error = errno;
    }
    const int closing = file.Close();
    return error != 0 ? error : closing;
}

// A random name for the new file, hidden, of a fixed length whatever the target's name.
std::string TemporaryName()
{
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        bits = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ULL
            ^ static_cast<std::uint64_t>(::getpid()) << 32;
    }
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = ".peltaro-";
    for (int i = 0; i < 10; ++i) {
        name += kDigits[bits % 36];
        bits /= 36;
    }
    return name + ".tmp";
}

// Makes a new empty file in the folder (O_CREAT | O_EXCL: never an existing file or link);
// gives its descriptor and name, or -1 with errno set.
int CreateBeside(int folder, std::string& name)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = TemporaryName();
        const int fd = ::openat(folder, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Syncs the folder's entries (the rename) to the disk, where the folder can be opened for it;
// the file's content is synced already, so a failure here is not one of the write.
void SyncFolder(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

int ReplaceWholeFile(const std::string& path, std::string_view bytes, UnwritableTarget unwritable)
{
    if (path.empty()) {
        return ENOENT;
    }
    std::string target = path;
    if (const int error = FollowLinks(target); error != 0) {
        return error;
    }
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        return EISDIR;
    }
    // O_PATH: no permission on the folder is needed to hold it, only to search it.
    Descriptor folder(::open(FolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        return errno;
    }

    struct stat old {};
    const bool exists = ::fstatat(folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) {
        return errno;
    }
    if (exists && S_ISLNK(old.st_mode)) {
        return ELOOP;  // a link put there since the links were followed
    }
    if (exists && !S_ISREG(old.st_mode)) {
        return WriteInPlace(folder.get(), name, bytes, false);
    }
    int accessError = 0;
    if (exists && ::faccessat(folder.get(), name.c_str(), W_OK, AT_EACCESS) != 0) {
        accessError = errno;
    }
    const bool writable = exists && accessError == 0;
    if (exists && !writable && unwritable == UnwritableTarget::Refuse) {
        return accessError;
    }

    std::string temporary;
    Descriptor file(CreateBeside(folder.get(), temporary));
    if (file.get() < 0) {
        const int error = errno;
        if (writable && (error == EACCES || error == EPERM || error == EROFS)) {
            return WriteInPlace(folder.get(), name, bytes, true);
        }
        return error;
    }

    // Owner, group and permission bits of the file written over; a new file's otherwise. A
    // failure here is not one of the write: the content is what matters. The owner comes first,
    // since changing it clears the set-user and set-group bits.
    if (writable) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            // Owner and group, else the group alone; when neither may be kept, the file is
            // still written (fortified glibc warns of an unchecked result, even cast to void).
            const bool kept = ::fchown(file.get(), old.st_uid, old.st_gid) == 0
                              || ::fchown(file.get(), static_cast<uid_t>(-1), old.st_gid) == 0;
            static_cast<void>(kept);
        }
        (void)::fchmod(file.get(), old.st_mode & 07777);
    }

    int error = WriteAll(file.get(), bytes);
    if (error == 0 && ::fsync(file.get()) != 0) {
        error = errno;
    }
    const int closing = file.Close();
    if (error == 0) {
        error = closing;
    }
    if (error == 0
        && ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return error;
    }
    SyncFolder(folder.get());
    return 0;
}

}  // namespace peltaro
