#include "cli/locale_separator.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace peltaro::cli {

char LocaleDecimalSeparator()
{
    // A locale object of its own, rather than setlocale(): the analysis formats numbers with
    // snprintf, which must keep reading the "C" locale's point.
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) {
        return '.';
    }
    const char* const radix = nl_langinfo_l(RADIXCHAR, numeric);
    char separator = '.';
    if (radix != nullptr && std::strlen(radix) == 1 && radix[0] > ' ' && radix[0] < 0x7F) {
        separator = radix[0];
    }
    freelocale(numeric);
    return separator;
}

}  // namespace peltaro::cli
