// Whole files in and out: the CSV input read at once, the output written so that readers see
// either the old file or the complete new one.
#pragma once

#include <string>

namespace peltaro::cli {

// Writes `content` into a temporary file in the folder of `path`, unbuffered (a short write is
// seen at once), flushed to the disk, then renamed over `path`. The new file keeps the
// permissions of the file it replaces (a new one gets those that the umask allows). Gives "" on
// success, else the system's reason ("No space left on device"); on failure the temporary file
// is removed and an existing file at `path` is left untouched.
std::string WriteFileAtomically(const std::string& path, const std::string& content);

// The whole content of a file, or the system's reason in `error` when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content, std::string& error);

}  // namespace peltaro::cli
