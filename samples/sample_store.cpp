#include "samples/sample_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace peltaro {

namespace {

constexpr std::size_t kMaxStem = 64;
constexpr std::string_view kExtension = ".csv";

[[noreturn]] void ThrowFailure(int error, const std::string& path)
{
    throw SampleStoreError(std::strerror(error), path);
}

std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/') {
        return folder + name;
    }
    return folder + '/' + name;
}

// The length of the UTF-8 sequence that starts with `lead`, or 0 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// Whether the text ends with "name" as a stored sample's file name: not hidden, ".csv".
bool IsSampleFileName(const std::string& name)
{
    return name.size() > kExtension.size() && name.front() != '.' &&
           name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
}

// Opens a regular file for reading without following a symbolic link. Gives -1 with errno.
int OpenRegular(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

std::string ReadAll(int fd, const std::string& path)
{
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            ThrowFailure(error, path);
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// A new file in `folder` with a name of its own, holding `text`, synced to disk, with the
// permissions a new file gets (0666 less the umask). Gives its path; throws on failure, leaving
// nothing behind.
std::string WriteNewFileIn(const std::string& folder, const std::string& text)
{
    std::string name = Joined(folder, ".campione-XXXXXX");
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        ThrowFailure(errno, folder);
    }
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(name.c_str());
        ThrowFailure(error, folder);
    };
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) {
        fail(errno);
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        fail(errno);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(name.c_str());
        ThrowFailure(error, folder);
    }
    return name;
}

// The folder's entries made durable after a rename or link (a failure here loses nothing the
// user can see, so it is not reported).
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// The folder `path` and the ones above it, as `mkdir -p` makes them.
void MakeFolders(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            ThrowFailure(ENOTDIR, path);
        }
        return;
    }
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        MakeFolders(path.substr(0, slash));
    }
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
        ThrowFailure(errno, path);
    }
}

}  // namespace

std::string SampleFileName(const std::string& name)
{
    std::string stem;
    std::size_t i = 0;
    while (i < name.size()) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const std::size_t length = SequenceLength(lead);
        bool valid = length > 0 && i + length <= name.size();
        for (std::size_t b = 1; valid && b < length; ++b) {
            valid = (static_cast<unsigned char>(name[i + b]) & 0xC0) == 0x80;
        }
        std::string piece;
        if (!valid) {
            piece = "_";
            ++i;
        } else if (length > 1) {
            // Letters beyond ASCII (accented vowels above all) are kept; the punctuation and
            // spaces of those ranges (U+0080 ... U+00BF, U+2000 ... U+206F) are not.
            const std::string sequence = name.substr(i, length);
            const bool latinPunctuation = length == 2 && lead == 0xC2;
            const bool generalPunctuation = length == 3 && lead == 0xE2 &&
                                            static_cast<unsigned char>(name[i + 1]) == 0x80;
            const bool multiplyOrDivide =
                sequence == "\xC3\x97" || sequence == "\xC3\xB7";  // U+00D7, U+00F7
            piece = latinPunctuation || generalPunctuation || multiplyOrDivide ? "_" : sequence;
            i += length;
        } else {
            const char ch = name[i];
            const bool kept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                              (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
            piece = kept ? std::string(1, ch) : "_";
            ++i;
        }
        if (piece == "_" && (stem.empty() || stem.back() == '_')) {
            continue;  // no leading '_', no runs
        }
        if (stem.size() + piece.size() > kMaxStem) {
            break;
        }
        stem += piece;
    }
    while (!stem.empty() && stem.back() == '_') {
        stem.pop_back();
    }
    if (stem.empty()) {
        stem = "campione";
    }
    return stem + std::string(kExtension);
}

SampleReading ReadSampleFile(const std::string& path, char decimalSeparator)
{
    const int fd = OpenRegular(path);
    if (fd < 0) {
        ThrowFailure(errno, path);
    }
    return ReadControlSampleText(ReadAll(fd, path), decimalSeparator);
}

SampleStore::SampleStore(std::string folder, char decimalSeparator)
    : folder_(std::move(folder)), decimalSeparator_(decimalSeparator)
{
}

SampleStore::Listing SampleStore::List() const
{
    Listing listing;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(folder_.c_str()), ::closedir);
    if (!folder) {
        if (errno == ENOENT) {
            return listing;
        }
        ThrowFailure(errno, folder_);
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (IsSampleFileName(name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = Joined(folder_, name);
        const int fd = OpenRegular(path);
        if (fd < 0) {
            // A link, a folder or a file gone meanwhile is no sample; an unreadable file is told.
            if (errno == EACCES || errno == EIO) {
                listing.damaged.push_back(SampleFaultMessage(name, SampleFault{std::strerror(errno)}));
            }
            continue;
        }
        std::string text;
        try {
            text = ReadAll(fd, path);
        } catch (const SampleStoreError& failure) {
            listing.damaged.push_back(SampleFaultMessage(name, SampleFault{failure.what()}));
            continue;
        }
        SampleReading reading = ReadControlSampleText(text, decimalSeparator_);
        if (!reading.Sample) {
            listing.damaged.push_back(SampleFaultMessage(name, reading.Fault));
            continue;
        }
        listing.samples.push_back(Entry{path, std::move(*reading.Sample)});
    }
    std::stable_sort(listing.samples.begin(), listing.samples.end(),
                     [](const Entry& a, const Entry& b) { return a.sample.Name < b.sample.Name; });
    return listing;
}

std::optional<SampleStore::Entry> SampleStore::Find(const std::string& name) const
{
    Listing listing = List();
    for (Entry& entry : listing.samples) {
        if (entry.sample.Name == name) {
            return std::move(entry);
        }
    }
    return std::nullopt;
}

std::string SampleStore::Save(const ControlSample& sample) const
{
    MakeFolders(folder_);
    const std::string text = ControlSampleFileText(sample);
    const std::string temporary = WriteNewFileIn(folder_, text);
    const auto replace = [&](const std::string& path) {
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            ThrowFailure(error, path);
        }
        SyncFolder(folder_);
        return path;
    };
    try {
        if (const std::optional<Entry> saved = Find(sample.Name)) {
            return replace(saved->path);
        }
        // A new file: the first free name of stem.csv, stem-2.csv, ...; a link fails when the
        // name is taken, even by a file another program made a moment ago. A file of that name
        // that holds this very sample (saved meanwhile by another program) is replaced.
        const std::string first = SampleFileName(sample.Name);
        const std::string stem = first.substr(0, first.size() - kExtension.size());
        for (int n = 1;; ++n) {
            const std::string name =
                n == 1 ? first : stem + "-" + std::to_string(n) + std::string(kExtension);
            const std::string path = Joined(folder_, name);
            if (::link(temporary.c_str(), path.c_str()) == 0) {
                ::unlink(temporary.c_str());
                SyncFolder(folder_);
                return path;
            }
            int error = errno;
            if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK) {
                // A file system without hard links: the name is taken by creating it, then the
                // new file renamed over it.
                const int reserved = ::open(path.c_str(),
                                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                            0600);
                if (reserved >= 0) {
                    ::close(reserved);
                    return replace(path);
                }
                error = errno;
            }
            if (error != EEXIST) {
                ThrowFailure(error, path);
            }
            const int fd = OpenRegular(path);
            if (fd >= 0) {
                const SampleReading there = ReadControlSampleText(ReadAll(fd, path), '.');
                if (there.Sample && there.Sample->Name == sample.Name) {
                    return replace(path);
                }
            }
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

bool SampleStore::Remove(const std::string& path) const
{
    if (::unlink(path.c_str()) == 0) {
        SyncFolder(folder_);
        return true;
    }
    if (errno == ENOENT) {
        return false;
    }
    ThrowFailure(errno, path);
}

}  // namespace peltaro
