// "Informazioni su PELTARO...": the program's name and version, the date of the version, its
// licence, the libraries the window program uses with theirs, and the line that names the
// program and its version in a clinical report, with a button that copies it.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace peltaro {

// The line a clinician pastes into a report: "PELTARO_it, versione 0.1 (2026-12-16)".
QString ProgramCitationLine();

class AboutBox final : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);

    // Shows the box of `window`, one per window, without blocking it.
    static AboutBox* ShowFor(QWidget* window);

protected:
    void changeEvent(QEvent* event) override;

private:
    void cmdCopyLineClick();
    // The box's texts in the interface's language; again when it changes.
    void RetranslateUi();

    QLabel* lblCitation = nullptr;
    QLabel* lblCopied = nullptr;
    QPushButton* cmdCopyLine = nullptr;
    QPushButton* cmdClose = nullptr;
};

}  // namespace peltaro
