#include "ui/user_settings.h"

namespace peltaro {

std::unique_ptr<QSettings> UserSettings()
{
    // Named here rather than through the application's organization name, which this program
    // leaves empty (QSettings would then file the settings under "Unknown Organization").
    return std::make_unique<QSettings>(QStringLiteral("peltaro_it"), QStringLiteral("peltaro_it"));
}

}  // namespace peltaro
