/*
 * Reduces the radix text of the environment's numeric locale to one character, falling back to '.'
 * at either step.
 */
#include "analysis/locale_separator.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

#include <string>

namespace peltaro {

char LocaleDecimalSeparator()
{
    // A locale object of its own: setlocale would change the whole process.
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) {
        return '.';
    }
    // Copied before freelocale, which may invalidate the text nl_langinfo_l points to.
    const std::string point = nl_langinfo_l(RADIXCHAR, numeric);
    freelocale(numeric);
    return UsableDecimalSeparator(point);
}

bool IsUsableDecimalSeparator(char c)
{
    // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7F).
    const bool printable = c > ' ' && c < 0x7F;
    const bool digit = c >= '0' && c <= '9';
    return printable && !digit;
}

char UsableDecimalSeparator(std::string_view localeText)
{
    if (localeText.size() != 1 || !IsUsableDecimalSeparator(localeText.front())) {
        return '.';
    }
    return localeText.front();
}

}  // namespace peltaro
