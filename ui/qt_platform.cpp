/*
 * Puts the program's messages, questions and file choice on screen through Qt's modal dialogs, so
 * each of those calls returns only once the user has answered. Message texts pass through
 * DisplayText first, and the dialog's result is turned into a bool, an Answer or an optional path.
 */
#include "ui/qt_platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace peltaro {

namespace {

// Message texts from the analysis mark line breaks with a carriage return; the label of a
// message box breaks lines only at '\n'.
QString DisplayText(QString text)
{
    // Pairs go first: with the single '\r' replaced before them, "a\r\nb" would become "a\n\nb"
    // and show an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

QtPlatform::QtPlatform(QString programName) : programName_(std::move(programName)) {}

void QtPlatform::warn(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, programName_, DisplayText(text), QMessageBox::Ok);
}

void QtPlatform::error(QWidget* parent, const QString& text)
{
    // The full stop is added here, so callers pass the text without one.
    QMessageBox::critical(parent, programName_, DisplayText(text) + QLatin1Char('.'),
                          QMessageBox::Ok);
}

bool QtPlatform::askYesNo(QWidget* parent, const QString& text)
{
    // Enter picks No, and only an explicit Yes gives true.
    return QMessageBox::question(parent, programName_, DisplayText(text),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

Platform::Answer QtPlatform::askYesNoCancel(QWidget* parent, const QString& text)
{
    // Unlike askYesNo, Enter means Yes here.
    switch (QMessageBox::question(parent, programName_, DisplayText(text),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Closing the box with Escape also counts as Cancel, so dismissing it never passes for a Yes
    // or No.
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> QtPlatform::saveFileName(QWidget* parent, const QString& proposal,
                                                const QString& filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The usual Italian title; Qt's own catalogue says "Salva come".
    dialog.setWindowTitle(QCoreApplication::translate("QtPlatform", "Salva con nome"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(QString());  // a name typed without an extension is kept as typed
    // False keeps the dialog's own question before an existing file is accepted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setSizeGripEnabled(true);
    dialog.selectFile(proposal);
    // A cancelled dialog gives nullopt, which SaveResults takes as nothing saved.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtPlatform::beep() { QApplication::beep(); }

void QtPlatform::quit() { QApplication::quit(); }

}  // namespace peltaro
