// The real platform: QMessageBox, QFileDialog, QApplication::beep, the default printer.
#pragma once

#include "ui/platform.h"

namespace peltaro {

// Callers hold a Platform reference and pass the window that is to own each dialog; the dialog
// calls block that caller until they are answered.
class QtPlatform final : public Platform {
public:
    // `programName` is the title of the error box.
    explicit QtPlatform(QString programName);

    void warn(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& text) override;
    Answer askYesNoCancel(QWidget* parent, const QString& text) override;
    // Empty when the user cancels; otherwise the chosen path, with no extension added to a typed
    // name.
    std::optional<QString> saveFileName(QWidget* parent, const QString& proposal,
                                        const QString& filter) override;
    std::optional<QString> openFileName(QWidget* parent, const QString& folder,
                                        const QString& filter) override;
    bool confirm(QWidget* parent, const QString& text, const QString& action) override;
    void beep() override;
    void printText(const PrintedText& job) override;
    bool printTextWithDialog(QWidget* parent, const PrintedText& job) override;
    void quit() override;

private:
    // Title of the warning and question boxes too, fixed at construction.
    QString programName_;
};

}  // namespace peltaro
