/*
 * Reads whole files into memory and writes them whole through ReplaceWholeFile. Both functions
 * turn a system error number into its text with Reason, so callers get a message rather than a
 * code.
 */
#include "cli/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "analysis/replace_whole_file.h"

namespace peltaro::cli {

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, const std::string& content)
{
    const int error = ReplaceWholeFile(path, content, UnwritableTarget::Refuse);
    return error != 0 ? Reason(error) : std::string();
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
            // A signal can interrupt read before any byte arrives; the call is then repeated.
            // Short reads are simply appended.
            if (errno == EINTR) {
                continue;
            }
            // The reason is taken before close, which may change errno.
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
