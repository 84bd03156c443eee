/*
 * Keeps named sets of control inputs on disk and offers them in a menu that is rebuilt from the
 * folder whenever it opens. Choosing, deleting and exporting first read the sample again by name,
 * so an entry whose file has gone meanwhile ends in a warning. Saving from the worksheet and
 * importing a file both end in SaveAs, which checks the sample, asks before replacing and
 * remembers the name in chosen_; that name ticks the menu entry and is the next proposal for
 * saving. The worksheet is reached through the callbacks readInputs, fillInputs and focusInput,
 * and each may be left unset.
 */
#include "ui/worksheet/control_samples.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>

#include "ui/error_texts.h"
#include "ui/platform.h"
#include "ui/replace_file.h"

namespace peltaro {

namespace {

// The texts of samples and faults are taken as UTF-8; toStdString, used on the way back to the
// store, encodes the same way, so a name survives the round trip unchanged.
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A sample's name as a menu entry: '&' would mark a mnemonic.
QString EntryText(const QString& name)
{
    // "A&B" becomes "A&&B", which the menu shows as "A&B". The text is for display alone: the
    // entries' handlers hold the name as stored, since a doubled '&' would find no sample.
    QString text = name;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString NativePath(const std::string& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path));
}

}  // namespace

QString SampleFolder()
{
    // This just names the folder; nothing here creates it or tests that it exists.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(data).filePath(QStringLiteral("campioni"));
}

// ---- "Salva campione..." ----------------------------------------------------------------

SaveSampleDialog::SaveSampleDialog(Platform& platform, const QString& name,
                                   const QString& description, QWidget* parent)
    : QDialog(parent), platform_(platform)
{
    setObjectName(QStringLiteral("dlgSaveSample"));
    setWindowTitle(tr("Salva campione"));
    txtName = new QLineEdit(name, this);
    txtName->setObjectName(QStringLiteral("txtSampleName"));
    txtName->setMaxLength(200);
    txtName->setToolTip(tr("Il nome con cui il campione compare nel menu "
                           "«Campioni di controllo»"));
    memoDescription = new QPlainTextEdit(description, this);
    memoDescription->setObjectName(QStringLiteral("memoSampleDescription"));
    // Tab moves on to the next control instead of putting a tab character into the description.
    memoDescription->setTabChangesFocus(true);
    memoDescription->setToolTip(tr("Una descrizione libera: la batteria, la fascia d'età, la "
                                   "fonte dei dati"));
    auto* nameLabel = new QLabel(tr("&Nome:"), this);
    nameLabel->setBuddy(txtName);
    auto* descriptionLabel = new QLabel(tr("&Descrizione:"), this);
    descriptionLabel->setBuddy(memoDescription);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Save)->setText(tr("&Salva"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(tr("&Annulla"));
    // The signal reaches the overriding accept(), so the name check and onSave run before the
    // dialog can close.
    connect(buttons_, &QDialogButtonBox::accepted, this, &SaveSampleDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &SaveSampleDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(nameLabel, txtName);
    layout->addRow(descriptionLabel, memoDescription);
    layout->addRow(buttons_);
    resize(460, 220);
    // The proposed name starts out selected, so typing replaces it and confirming at once keeps
    // it.
    txtName->selectAll();
    txtName->setFocus();
}

// A name of blanks alone comes out empty, which accept() refuses; "  prova " is handed on as
// "prova".
QString SaveSampleDialog::Name() const { return txtName->text().trimmed(); }

QString SaveSampleDialog::Description() const { return memoDescription->toPlainText(); }

void SaveSampleDialog::accept()
{
    // A refusal leaves the dialog open with the description as typed, and puts the focus where the
    // correction is needed.
    if (Name().isEmpty()) {
        platform_.warn(this, tr("Il nome del campione non può essere vuoto."));
        txtName->setFocus();
        return;
    }
    // When onSave returns false the dialog stays open with its texts, so the user can try another
    // name. Without a callback the dialog simply closes as accepted.
    if (onSave && !onSave(Name(), Description()))
        return;
    QDialog::accept();
}

// ---- The menu -----------------------------------------------------------------------------

ControlSamplesMenu::ControlSamplesMenu(Platform& platform, QWidget* window, char decimalSeparator,
                                       QString folder)
    : QMenu(window),
      platform_(platform),
      window_(window),
      decimalSeparator_(decimalSeparator),
      store_(QFile::encodeName(folder).toStdString(), decimalSeparator)
{
    setObjectName(QStringLiteral("mnuSamples"));
    setToolTipsVisible(true);
    // The two lists of names, filled anew with the menu.
    deleteMenu_ = new QMenu(this);
    deleteMenu_->setObjectName(QStringLiteral("mnuDeleteSample"));
    exportMenu_ = new QMenu(this);
    exportMenu_->setObjectName(QStringLiteral("mnuExportSample"));
    // Needs both submenus to exist, as it sets their titles through the pointers.
    RetranslateUi();
    // The folder is read when the menu opens, so that samples saved meanwhile by another copy
    // of the program show, and the start of the program reads nothing more.
    connect(this, &QMenu::aboutToShow, this, &ControlSamplesMenu::Refresh);
}

void ControlSamplesMenu::RetranslateUi()
{
    setTitle(tr("Campioni di controllo"));
    deleteMenu_->setTitle(tr("&Elimina"));
    exportMenu_->setTitle(tr("Es&porta"));
}

void ControlSamplesMenu::changeEvent(QEvent* event)
{
    QMenu::changeEvent(event);
    // The entries themselves are made anew, in the new language, when the menu next opens.
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}

void ControlSamplesMenu::Refresh()
{
    // The two submenus survive this: their menu actions belong to the submenus, not to this menu.
    // They are emptied separately and added again below.
    clear();
    deleteMenu_->clear();
    exportMenu_->clear();
    SampleStore::Listing listing;
    QString listingFailure;
    // A folder that cannot be read must not keep the menu from opening. The listing then stays
    // empty and the reason takes the place of the samples as a disabled entry.
    try {
        listing = store_.List();
    } catch (const SampleStoreError& failure) {
        listingFailure = tr("Cartella non leggibile: %1")
                             .arg(ReasonText(QString::fromUtf8(failure.what())));
    }

    for (const SampleStore::Entry& entry : listing.samples) {
        const QString name = FromUtf8(entry.sample.Name);
        // The handler holds its own copy of the name, because the listing is gone by the time the
        // entry is clicked.
        QAction* action = addAction(EntryText(name), this, [this, name] { Choose(name); });
        action->setCheckable(true);
        // The tick shows the session's current sample. Ticks that a click changes need no care,
        // since the entries are made anew at the next opening.
        action->setChecked(name == chosen_);
        action->setToolTip(entry.sample.Description.empty()
                               ? name
                               : FromUtf8(entry.sample.Description));
    }
    // An empty list says either that nothing is saved or why the folder could not be read; both
    // are information and cannot be clicked.
    if (listing.samples.empty()) {
        addAction(listingFailure.isEmpty() ? tr("(nessun campione salvato)") : listingFailure)
            ->setEnabled(false);
    }
    for (const std::string& damaged : listing.damaged)
        addAction(tr("Danneggiato: %1").arg(FromUtf8(damaged)))->setEnabled(false);

    addSeparator();
    addAction(tr("&Salva campione..."), this, &ControlSamplesMenu::SaveCurrent)
        ->setObjectName(QStringLiteral("mnuSaveSample"));
    addMenu(deleteMenu_);
    addSeparator();
    addAction(tr("&Importa..."), this, &ControlSamplesMenu::Import)
        ->setObjectName(QStringLiteral("mnuImportSample"));
    addMenu(exportMenu_);
    // The submenus hold the same readable samples as the menu itself; damaged files are not
    // offered for deletion or export.
    for (const SampleStore::Entry& entry : listing.samples) {
        const QString name = FromUtf8(entry.sample.Name);
        deleteMenu_->addAction(EntryText(name), this, [this, name] { Remove(name); });
        exportMenu_->addAction(EntryText(name), this, [this, name] { Export(name); });
    }
    deleteMenu_->setEnabled(!listing.samples.empty());
    exportMenu_->setEnabled(!listing.samples.empty());
}

// Looks the sample up in the store again, as the folder may have changed since the menu was
// filled. The result is empty when the sample is gone, which is told here, and when the lookup
// throws, which is left to RunCommand; callers just stop on an empty result.
std::optional<SampleStore::Entry> ControlSamplesMenu::FindOrTell(const QString& name)
{
    std::optional<SampleStore::Entry> entry;
    RunCommand(window_, platform_, [&] {
        entry = store_.Find(name.toStdString());
        if (!entry)
            platform_.warn(window_, tr("Il campione di controllo «%1» non c'è "
                                       "più.")
                                        .arg(name));
    });
    return entry;
}

void ControlSamplesMenu::Choose(const QString& name)
{
    const std::optional<SampleStore::Entry> entry = FindOrTell(name);
    if (!entry)
        return;
    // From here on "Salva campione..." proposes this name and its description.
    chosen_ = name;
    if (fillInputs)
        fillInputs(entry->sample);
}

void ControlSamplesMenu::SaveCurrent()
{
    // The sample is a snapshot: the dialog does not block this method, and its callback saves
    // these checked values, not whatever the inputs hold later.
    const ControlSample sample = readInputs ? readInputs() : ControlSample{};
    // The inputs are checked before any name is asked for: a sample that the worksheet would
    // refuse at "Calcola" is not worth keeping.
    if (const std::optional<SampleFault> fault = CheckSampleValues(sample, decimalSeparator_)) {
        platform_.warn(window_, FromUtf8(fault->Text));
        // Input 0 means that the fault belongs to no single input, so the focus stays where it is.
        if (fault->Input != 0 && focusInput)
            focusInput(fault->Input);
        return;
    }
    QString description;
    if (!chosen_.isEmpty()) {
        try {
            if (const std::optional<SampleStore::Entry> entry = store_.Find(chosen_.toStdString()))
                description = FromUtf8(entry->sample.Description);
        } catch (const SampleStoreError&) {
            // Only the proposal is missing; saving tells the folder's failure.
        }
    }
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed. For
    // the same reason its callback captures the sample by value: this method's locals are gone
    // when the user confirms.
    auto* dialog = new SaveSampleDialog(platform_, chosen_, description, window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->onSave = [this, sample](const QString& name, const QString& text) {
        ControlSample named = sample;
        named.Name = name.toStdString();
        named.Description = text.toStdString();
        return SaveAs(std::move(named), true);
    };
    dialog->open();
}

bool ControlSamplesMenu::SaveAs(ControlSample sample, bool askBeforeReplacing)
{
    const QString name = FromUtf8(sample.Name);
    // Needed even after the check in SaveCurrent: the name and description have been added since,
    // and an imported sample arrives here without that check.
    if (const std::optional<SampleFault> fault = CheckControlSample(sample, decimalSeparator_)) {
        platform_.warn(window_, FromUtf8(fault->Text));
        return false;
    }
    // Becomes true only after Save has returned. A "no" to the question or a failure leaves it
    // false, which keeps the save dialog open.
    bool saved = false;
    RunCommand(window_, platform_, [&] {
        try {
            if (askBeforeReplacing && store_.Find(sample.Name)) {
                const QString question =
                    tr("Esiste già un campione di controllo «%1». Sostituirlo?")
                        .arg(name);
                if (!platform_.askYesNo(window_, question))
                    return;
            }
            store_.Save(sample);
            saved = true;
        } catch (const SampleStoreError& failure) {
            // Thrown anew with the file and the reason in one sentence, as the store's own text
            // does not go to the user alone.
            throw std::runtime_error(
                tr("Impossibile salvare il campione «%1» in «%2»: %3")
                    .arg(name, NativePath(failure.Path()),
                         ReasonText(QString::fromUtf8(failure.what())))
                    .toStdString());
        }
    });
    if (saved)
        chosen_ = name;
    return saved;
}

void ControlSamplesMenu::Remove(const QString& name)
{
    const std::optional<SampleStore::Entry> entry = FindOrTell(name);
    if (!entry)
        return;
    // Asked after the lookup, so the user is not made to confirm the deletion of a sample that is
    // already gone.
    if (!platform_.confirm(window_, tr("Eliminare il campione di controllo «%1»?").arg(name),
                           tr("Elimina")))
        return;
    RunCommand(window_, platform_, [&] {
        try {
            // Deletes the file that the lookup found, by its path, rather than deriving a file
            // from the name again.
            store_.Remove(entry->path);
        } catch (const SampleStoreError& failure) {
            throw std::runtime_error(tr("Impossibile eliminare «%1»: %2")
                                         .arg(NativePath(failure.Path()),
                                              ReasonText(QString::fromUtf8(failure.what())))
                                         .toStdString());
        }
    });
    if (chosen_ == name)
        chosen_.clear();
}

void ControlSamplesMenu::Import()
{
    const std::optional<QString> path = platform_.openFileName(
        window_, QDir::homePath(), tr("Campioni di controllo (*.csv);;Tutti i file (*)"));
    if (!path)
        return;
    // Two outcomes are told apart: a file that cannot be read throws and is shown as an error,
    // while a file whose content is refused comes back without a sample and with the fault to
    // explain.
    SampleReading reading;
    try {
        reading = ReadSampleFile(QFile::encodeName(*path).toStdString(), decimalSeparator_);
    } catch (const SampleStoreError& failure) {
        platform_.error(window_, tr("Impossibile leggere «%1»: %2")
                                     .arg(QDir::toNativeSeparators(*path),
                                          ReasonText(QString::fromUtf8(failure.what()))));
        return;
    }
    if (!reading.Sample) {
        const std::string fileName = QFileInfo(*path).fileName().toStdString();
        platform_.warn(window_, tr("Il campione non è stato importato: %1")
                                    .arg(FromUtf8(SampleFaultMessage(fileName, reading.Fault))));
        return;
    }
    // Importing stores the sample under the name in the file and makes it the current one; the
    // worksheet's inputs stay as they are until the sample is chosen.
    SaveAs(std::move(*reading.Sample), true);
}

void ControlSamplesMenu::Export(const QString& name)
{
    const std::optional<SampleStore::Entry> entry = FindOrTell(name);
    if (!entry)
        return;
    // The proposed file name comes from the sample's name, not from the file in the store.
    const QString proposal =
        QDir::home().filePath(QString::fromStdString(SampleFileName(entry->sample.Name)));
    const std::optional<QString> path = platform_.saveFileName(
        window_, proposal, tr("Campioni di controllo (*.csv);;Tutti i file (*)"));
    if (!path)
        return;
    // The text written is that of the entry read before the file dialog opened, so a change in the
    // store while the dialog is open does not affect the export.
    RunCommand(window_, platform_, [&] {
        SavingTo(*path, [&] {
            ReplaceFileContents(*path, QByteArray::fromStdString(ControlSampleFileText(entry->sample)),
                                UnwritableTarget::Refuse);
        });
    });
}

}  // namespace peltaro
