/*
 * Proposes a dated name for a save dialog, completes the name chosen and keeps its folder for the
 * next dialog. AskSaveFileName runs the whole path and returns a name without writing the file
 * itself. The folder is held both in the SaveFolder object and in the settings, which are read at
 * construction and written by Remember.
 */
#include "ui/results/save_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "ui/platform.h"

namespace peltaro {

QString DatedProposal(const QString& folder, const QString& stem, const QString& extension,
                      QDate day)
{
    const QString name = QStringLiteral("%1-%2.%3")
                             .arg(stem, day.toString(QStringLiteral("yyyy-MM-dd")), extension);
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

QString WithExtension(const QString& name, const QString& extension)
{
    // A name ending in a point, or a hidden file's leading point, has no extension.
    const QString file = QFileInfo(name).fileName();
    const qsizetype point = file.lastIndexOf(QLatin1Char('.'));
    // The first test also fails for -1, when there is no point. With "txt", "a.b" stays as it is,
    // while "a" and "a." both give "a.txt".
    if (point > 0 && point < file.size() - 1)
        return name;
    return (name.endsWith(QLatin1Char('.')) ? name : name + QLatin1Char('.')) + extension;
}

namespace {

// The program's own settings file, whichever program the windows run in.
QSettings ProgramSettings()
{
    return QSettings(QStringLiteral("peltaro_it"), QStringLiteral("peltaro_it"));
}

constexpr char kSaveFolderKey[] = "files/lastFolder";

}  // namespace

SaveFolder::SaveFolder()
    : folder_(ProgramSettings().value(QLatin1String(kSaveFolderKey)).toString())
{
}

QString SaveFolder::Folder() const
{
    // A folder that is missing now is passed over but not forgotten: folder_ keeps it, so it is
    // proposed again once it is back.
    return !folder_.isEmpty() && QFileInfo(folder_).isDir() ? folder_ : QString();
}

void SaveFolder::Remember(const QString& fileName)
{
    folder_ = QFileInfo(fileName).absolutePath();
    QSettings settings = ProgramSettings();
    settings.setValue(QLatin1String(kSaveFolderKey), folder_);
}

std::optional<QString> AskSaveFileName(QWidget* parent, Platform& platform, SaveFolder& folder,
                                       const QString& stem, const QString& extension,
                                       const QString& filter)
{
    const auto chosen = platform.saveFileName(
        parent, DatedProposal(folder.Folder(), stem, extension, QDate::currentDate()), filter);
    if (!chosen)
        return std::nullopt;
    const QString fileName = WithExtension(*chosen, extension);
    if (fileName != *chosen && QFileInfo::exists(fileName)
        && !platform.askYesNo(
            parent,
            QCoreApplication::translate("SaveNames",
                                        "Il file \u00ab%1\u00bb esiste gi\u00e0.\nSostituirlo?")
                .arg(QDir::toNativeSeparators(fileName))))
        return std::nullopt;
    // Reached only after both ways to cancel, so a cancelled dialog leaves the remembered folder
    // unchanged.
    folder.Remember(fileName);
    return fileName;
}

}  // namespace peltaro
