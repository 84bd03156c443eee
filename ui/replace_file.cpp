#include "ui/replace_file.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtGlobal>

namespace peltaro {

namespace {

[[noreturn]] void ThrowSystemError(int error)
{
    throw std::runtime_error(qt_error_string(error).toStdString());
}

// Writes all of `bytes` to `fd` with plain write calls. A short write is followed by another
// call, which reports why the rest does not fit. Gives 0, or the errno of the failure.
int WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        left -= n;
    }
    return 0;
}

// Writes the existing file itself: truncated, then filled.
void WriteInPlace(const QByteArray& target, const QByteArray& bytes, bool regular)
{
    // A pipe without a reader must not hold the window: it fails at once instead.
    const int flags = O_WRONLY | O_TRUNC | O_CLOEXEC | (regular ? 0 : O_NONBLOCK);
    const int fd = ::open(target.constData(), flags);
    if (fd < 0)
        ThrowSystemError(errno);
    int error = WriteAll(fd, bytes);
    if (error == 0 && regular && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        ThrowSystemError(error);
}

// Creates a new empty file with a name of its own in `directory`; gives its descriptor and name,
// or -1 with errno set.
int CreateBeside(const QString& directory, QByteArray& name)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString candidate = QStringLiteral(".peltaro-%1.tmp")
                                      .arg(QRandomGenerator::global()->generate(), 8, 16,
                                           QLatin1Char('0'));
        name = QFile::encodeName(QDir(directory).filePath(candidate));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

void ReplaceFileContents(const QString& path, const QByteArray& bytes, ExistingFile existing)
{
    QString targetPath = path;
    const QFileInfo link(path);
    if (link.isSymLink()) {
        const QString canonical = link.canonicalFilePath();
        targetPath = canonical.isEmpty() ? link.symLinkTarget() : canonical;
    }
    const QByteArray target = QFile::encodeName(targetPath);

    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        ThrowSystemError(errno);
    if (exists && !S_ISREG(old.st_mode)) {
        WriteInPlace(target, bytes, false);
        return;
    }
    int accessError = 0;
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        accessError = errno;
    const bool writable = exists && accessError == 0;
    if (exists && !writable && existing == ExistingFile::Overwrite)
        ThrowSystemError(accessError);

    QByteArray temporary;
    const int fd = CreateBeside(QFileInfo(targetPath).absolutePath(), temporary);
    if (fd < 0) {
        const int error = errno;
        if (writable && (error == EACCES || error == EPERM || error == EROFS)) {
            WriteInPlace(target, bytes, true);
            return;
        }
        ThrowSystemError(error);
    }

    // Permission bits of the file written over; they are those of a new file otherwise. A
    // failure here is not one of the write: the content is what matters.
    if (writable && existing == ExistingFile::Overwrite)
        (void)::fchmod(fd, old.st_mode & 07777);

    int error = WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        ThrowSystemError(error);
    }
}

}  // namespace peltaro
