// Whole files in and out: the CSV input read at once, the output written so that readers see
// either the old file or the complete new one.
#pragma once

#include <string>

namespace peltaro::cli {

// Writes `content` as the whole of `path` with the program's one writer (ReplaceWholeFile): a
// new file beside it, flushed to the disk and renamed over it, through a link to the file the
// link names; a file this user may not write is refused. Gives "" on success, else the system's
// reason ("No space left on device", "Permission denied"); on failure an existing file at `path`
// is left untouched.
std::string WriteFileAtomically(const std::string& path, const std::string& content);

// The whole content of a file, or the system's reason in `error` when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content, std::string& error);

}  // namespace peltaro::cli
