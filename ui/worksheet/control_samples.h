// The worksheet's menu "Campioni di controllo": the samples saved in the user's data folder, each
// of which fills the control inputs (and the covariates) when chosen; "Salva campione..." (a
// name and a free description), "Elimina" (asking first), and the import and export of a sample
// file to share with colleagues. The files are those of SampleStore; every question, warning and
// file dialog goes through the platform.
#pragma once

#include <functional>
#include <optional>

#include <QDialog>
#include <QMenu>
#include <QString>

#include "samples/sample_store.h"

class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;

namespace peltaro {

class Platform;

// The user's folder of saved samples: "campioni" in the user's data folder
// (QStandardPaths::AppDataLocation, by default ~/.local/share/peltaro_it/campioni).
QString SampleFolder();

// "Salva campione...": the sample's name and description. The name is refused blank; `accept`
// decides whether the dialog closes (it may ask about replacing a sample, or fail to save).
class SaveSampleDialog final : public QDialog {
    Q_OBJECT

public:
    SaveSampleDialog(Platform& platform, const QString& name, const QString& description,
                     QWidget* parent);

    QString Name() const;  // without the spaces at its ends
    QString Description() const;
    QLineEdit* NameField() const { return txtName; }
    QPlainTextEdit* DescriptionField() const { return memoDescription; }
    QDialogButtonBox* Buttons() const { return buttons_; }

    // Called with the name and description when the user confirms; true closes the dialog.
    std::function<bool(const QString&, const QString&)> onSave;

    void accept() override;

private:
    Platform& platform_;
    QLineEdit* txtName = nullptr;
    QPlainTextEdit* memoDescription = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

class ControlSamplesMenu final : public QMenu {
    Q_OBJECT

public:
    // `window` is the parent of the boxes and dialogs; the store is in `folder`.
    ControlSamplesMenu(Platform& platform, QWidget* window, char decimalSeparator, QString folder);

    // The worksheet's side: the sample as its inputs stand (name and description empty), and
    // filling the inputs from a chosen sample; `focusInput(k)` puts the focus into input k.
    std::function<ControlSample()> readInputs;
    std::function<void(const ControlSample&)> fillInputs;
    std::function<void(int)> focusInput;

    const SampleStore& Store() const { return store_; }
    // The sample chosen or saved last in this session; empty when none.
    QString ChosenName() const { return chosen_; }

    // Lists the saved samples anew (done whenever the menu opens).
    void Refresh();

    // The commands of the menu's entries.
    void Choose(const QString& name);
    // Checks the inputs, then opens "Salva campione..." (window-modal, without waiting).
    void SaveCurrent();
    void Remove(const QString& name);
    void Import();
    void Export(const QString& name);

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    // Saves under `name`, asking before replacing a sample of that name; false when the user
    // keeps the old one or the save fails (the failure has been told).
    bool SaveAs(ControlSample sample, bool askBeforeReplacing);
    std::optional<SampleStore::Entry> FindOrTell(const QString& name);
    QMenu* deleteMenu_ = nullptr;
    QMenu* exportMenu_ = nullptr;

    Platform& platform_;
    QWidget* window_;
    const char decimalSeparator_;
    SampleStore store_;
    QString chosen_;
};

}  // namespace peltaro
