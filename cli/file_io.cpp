#include "cli/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace peltaro::cli {

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, const std::string& content)
{
    std::vector<char> name(path.begin(), path.end());
    for (const char ch : std::string(".XXXXXX")) {
        name.push_back(ch);
    }
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        return Reason(errno);
    }
    const auto fail = [&](int error) {
        close(fd);
        unlink(name.data());
        return Reason(error);
    };

    mode_t mode = 0;
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) {
        return fail(errno);
    }

    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0) {
        return fail(errno);
    }
    if (close(fd) != 0) {
        const int error = errno;
        unlink(name.data());
        return Reason(error);
    }
    if (std::rename(name.data(), path.c_str()) != 0) {
        const int error = errno;
        unlink(name.data());
        return Reason(error);
    }
    return "";
}

bool ReadWholeFile(const std::string& path, std::string& content, std::string& error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Reason(errno);
        return false;
    }
    content.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = Reason(errno);
            close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return true;
}

}  // namespace peltaro::cli
