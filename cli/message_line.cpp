/*
 * Rewrites a text byte by byte so that it fits on one line.
 */
#include "cli/message_line.h"

#include <array>

namespace peltaro::cli {

// "a\r\n\nb" gives "a b", and a tab gives \x09. Bytes from 0x80 up pass unchanged, so UTF-8 text
// survives; the unsigned copy keeps them from comparing as below 0x20.
std::string MessageLine(const std::string& text)
{
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string line;
    bool inBreak = false;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\r' || ch == '\n') {
            if (!inBreak) {
                line += ' ';
            }
            inBreak = true;
            continue;
        }
        inBreak = false;
        if (byte < 0x20 || byte == 0x7F) {
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 0xF];
        } else {
            line += ch;
        }
    }
    return line;
}

}  // namespace peltaro::cli
