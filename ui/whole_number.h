// A whole number typed in a field of the windows (the Monte Carlo seed, the iterations).
#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace peltaro {

// Digits, spaces ignored anywhere (1 000 000); nothing if the text holds anything else, no
// digit, or a value beyond 64 bits.
std::optional<std::uint64_t> WholeNumber(const QString& text);

}  // namespace peltaro
