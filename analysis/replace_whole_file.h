// Writing a whole file so that its readers see either the old content or the complete new one:
// the one writer of the worksheet's data file, the results window's files and the command
// line's output file.
#pragma once

#include <string>
#include <string_view>

namespace peltaro {

// What becomes of an existing regular file at the target that this user may not write.
enum class UnwritableTarget {
    // Refused with EACCES, as opening it for writing would: replacing it would defeat its
    // protection (a report saved over, the command line's output).
    Refuse,
    // Replaced by the new file wherever its folder takes new files, as deleting it and writing it
    // anew would (the program's own data file, which must not stop every run).
    Replace,
};

// Writes `bytes` as the whole content of `path`. Gives 0, or the errno of the failure.
//
// A symbolic link at `path` is followed to the file it names (through a chain of links, up to
// 40), as an editor saving through a link does: that file gets the new content and the link
// stays. A link to nothing creates the file it names. The folder of the file is opened once, and
// every later step (the look at the old file, the new file, the rename) is made relative to that
// folder and never follows a link at the file's name, so a link swapped in meanwhile is never
// written through: such a race fails with ELOOP, or the swapped-in entry is replaced.
//
// The bytes go into a new file made beside the target with O_CREAT | O_EXCL under a random name,
// written without a buffer (a short write is seen at once), synced to the disk, then renamed
// over the target; the folder is synced after it. On any failure the new file is removed and
// the old one is left untouched. The new file keeps the permission bits (and, where this user
// may set them, the owner and group) of an old file this user may write; otherwise it has
// those of a new file, 0644 less the umask.
//
// Written in place instead, because no file can be renamed over them:
// - an existing regular file this user may write, in a folder where no new file can be made;
//   a failure may then leave it incomplete;
// - an existing target that is not a regular file (a device, a pipe: opened without waiting for
//   a reader, which fails with ENXIO when there is none; a folder fails with EISDIR).
int ReplaceWholeFile(const std::string& path, std::string_view bytes, UnwritableTarget unwritable);

}  // namespace peltaro
