#include "app/program_identity.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>

namespace peltaro {

void SetProgramIdentity()
{
    // The executable's name, as Qt would take it: the user's data folder keeps its name.
    QCoreApplication::setApplicationName(QStringLiteral("peltaro_it"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELTARO_VERSION));
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::setDesktopFileName(QLatin1String(DesktopEntryName));
    const QString builtIn = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(DesktopEntryName));
    const QIcon fallback = QFile::exists(builtIn) ? QIcon(builtIn) : QIcon();
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QLatin1String(DesktopEntryName), fallback));
}

}  // namespace peltaro
