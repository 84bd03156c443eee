// Whole files as bytes, for tests that compare what the program wrote byte for byte.
#pragma once

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace peltaro::testing {

// The file's bytes, or nothing when it cannot be opened (it does not exist).
inline std::optional<std::string> ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Creates or replaces the file with exactly these bytes; false when that fails.
inline bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

}  // namespace peltaro::testing
