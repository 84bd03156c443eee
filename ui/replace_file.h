// Writing a whole file so that a failure never leaves a half-written file in place of the old one.
#pragma once

#include <QByteArray>
#include <QString>

namespace peltaro {

// How an existing regular file at the target is treated.
enum class ExistingFile {
    // Written over, as opening it for writing would: a file this user may not write is refused
    // with the system's text for the denied access, and the new content keeps the old file's
    // permission bits.
    Overwrite,
    // Made anew, as deleting it and creating it again would: any file in a folder that takes new
    // files is replaced, readable or not, and the new one has the permission bits of a new file
    // (0666 less the umask).
    Recreate,
};

// Writes `bytes` as the whole content of `path`.
//
// The bytes go into a new file beside the target, written without a buffer so that a short write
// (full disk, file-size limit) is seen at once, and synced to disk; only then does a rename put
// it in the target's place. On any failure the new file is removed and the old one is untouched.
// A symbolic link is followed: its target is replaced, not the link.
//
// Two cases are written in place, because no file can be renamed over them:
// - an existing regular file this user may write, in a folder where no new file can be made
//   (as QSaveFile::setDirectWriteFallback does); a failure may then leave it incomplete;
// - an existing target that is not a regular file (a device, a pipe; a folder fails).
//
// Throws std::runtime_error with the system's text for the failure ("No space left on device",
// "Permission denied", "File too large", ...).
void ReplaceFileContents(const QString& path, const QByteArray& bytes, ExistingFile existing);

}  // namespace peltaro
