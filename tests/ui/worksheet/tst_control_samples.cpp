// The worksheet's menu "Campioni di controllo": saving the control inputs under a name, choosing
// a saved sample, deleting one (asked first, "Annulla" keeps it), importing and exporting, and a
// data folder that takes no file.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "samples/sample_store.h"
#include "ui/user_settings.h"
#include "ui/worksheet/control_samples.h"
#include "ui/worksheet/covariate_window.h"
#include "worksheet_fixture.h"

using namespace peltaro;
using peltaro::testing::WorksheetFixture;

class TestControlSamples : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savesChoosesAndListsSamples_data();
    void savesChoosesAndListsSamples();
    void refusesABlankName();
    void refusesInputsTheWorksheetWouldRefuse();
    void asksBeforeReplacingASampleOfTheSameName();
    void deletingAsksAndAnnullaKeepsTheSample();
    void importsAndExportsSampleFiles();
    void refusesADamagedImportWithItsNameAndLine();
    void showsDamagedFilesOfTheFolderAsSuch();
    void aReadOnlyDataFolderIsToldWithoutACrash();
    void keepsTheWorksheetsCovariates();
    void patientCovariateValuesFollowTheSample_data();
    void patientCovariateValuesFollowTheSample();

private:
    // The entry of `menu` whose text (mnemonic marks aside) is `text`.
    static QAction* Entry(QMenu* menu, const QString& text);
    // Triggers that entry; false when there is none.
    static bool Trigger(QMenu* menu, const QString& text)
    {
        QAction* action = menu != nullptr ? Entry(menu, text) : nullptr;
        if (action == nullptr)
            return false;
        action->trigger();
        return true;
    }
    // The entries of the menu as the user sees them, separators as "-".
    static QStringList Entries(QMenu* menu);
    // Opens "Salva campione..." and gives its dialog.
    SaveSampleDialog* OpenSaveDialog();
    // Saves the inputs as they stand under `name`, answering any question from the queue.
    void SaveAs(const QString& name, const QString& description = QString());

    ControlSamplesMenu* Menu() const { return fixture_->window->SamplesMenu(); }

    std::unique_ptr<WorksheetFixture> fixture_;
};

QAction* TestControlSamples::Entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        QString shown = action->text();
        shown.replace(QLatin1String("&&"), QLatin1String("\x01"));
        shown.remove(QLatin1Char('&'));
        shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        if (shown == text)
            return action;
    }
    return nullptr;
}

QStringList TestControlSamples::Entries(QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions())
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

void TestControlSamples::init()
{
    // Each test starts from an empty data folder (the test's own home).
    QDir(SampleFolder()).removeRecursively();
    fixture_ = std::make_unique<WorksheetFixture>();
    fixture_->Create();
    fixture_->Show();
}

void TestControlSamples::cleanup()
{
    fixture_.reset();
    UserSettings()->clear();  // the method a test chose
    QDir(SampleFolder()).removeRecursively();
}

SaveSampleDialog* TestControlSamples::OpenSaveDialog()
{
    Menu()->Refresh();
    QAction* save = Entry(Menu(), QStringLiteral("Salva campione..."));
    if (save == nullptr)
        return nullptr;
    save->trigger();
    return fixture_->window->findChild<SaveSampleDialog*>();
}

void TestControlSamples::SaveAs(const QString& name, const QString& description)
{
    SaveSampleDialog* dialog = OpenSaveDialog();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    dialog->NameField()->setText(name);
    dialog->DescriptionField()->setPlainText(description);
    QTest::mouseClick(dialog->Buttons()->button(QDialogButtonBox::Save), Qt::LeftButton);
    QTRY_VERIFY(fixture_->window->findChild<SaveSampleDialog*>() == nullptr);
}

void TestControlSamples::savesChoosesAndListsSamples_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "Adulti 20-39" << "Batteria A" << "Adulti_20-39.csv";
    QTest::newRow("commas, quotes, accents")
        << QString::fromUtf8("Anziani, \"over 65\" \u2013 et\u00e0 & scolarit\u00e0")
        << QString::fromUtf8("Due righe:\nfonte, anno \"2024\"")
        << QString::fromUtf8("Anziani_over_65_et\u00e0_scolarit\u00e0.csv");
    QTest::newRow("a path as name") << "../../etc/passwd" << "" << "etc_passwd.csv";
}

void TestControlSamples::savesChoosesAndListsSamples()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, fileName);
    WorksheetFixture& f = *fixture_;
    f.SetInputs({QStringLiteral("100"), QStringLiteral("15"), QStringLiteral(".5"),
                 QStringLiteral("12.50"), QStringLiteral("0.6"), QStringLiteral("20"),
                 QStringLiteral("80"), QStringLiteral("95")});
    SaveAs(name, description);
    QVERIFY2(f.platform.warnings.isEmpty(), qPrintable(f.platform.warnings.join(QLatin1Char('|'))));
    QVERIFY(f.platform.errors.isEmpty());

    // One readable file in the user's data folder, named from the sample, the name inside.
    const QString path = QDir(SampleFolder()).filePath(fileName);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QCOMPARE(QDir(SampleFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    const SampleReading reading = ReadSampleFile(QFile::encodeName(path).toStdString(), '.');
    QVERIFY(reading.Sample.has_value());
    QCOMPARE(QString::fromStdString(reading.Sample->Name), name);
    QCOMPARE(QString::fromStdString(reading.Sample->Description), description);

    // The menu lists it; choosing it after "Cancella Dati" gives back the six controls as typed,
    // leaves the patient's scores empty and puts the focus on the first of them.
    f.Click("btnclearData");
    Menu()->Refresh();
    QAction* entry = Entry(Menu(), name);
    QVERIFY2(entry != nullptr, qPrintable(Entries(Menu()).join(QLatin1Char('|'))));
    QCOMPARE(entry->toolTip(), description.isEmpty() ? name : description);
    entry->trigger();
    QCOMPARE(f.InputTexts(), (QStringList{"100", "15", ".5", "12.50", "0.6", "20", "", ""}));
    QTRY_COMPARE(f.window->focusWidget(), f.Input(7));
    QCOMPARE(Menu()->ChosenName(), name);
    Menu()->Refresh();
    QVERIFY(Entry(Menu(), name)->isChecked());
    QVERIFY(f.platform.questions.isEmpty());

    // The control data file of the last worksheet is not touched by choosing.
    QVERIFY(!QFile::exists(f.DataPath()));
}

void TestControlSamples::refusesABlankName()
{
    WorksheetFixture& f = *fixture_;
    f.SetInputs({"100", "15", "98", "12", "0.6", "20"});
    SaveSampleDialog* dialog = OpenSaveDialog();
    QVERIFY(dialog != nullptr);
    dialog->NameField()->setText(QStringLiteral("   "));
    QTest::mouseClick(dialog->Buttons()->button(QDialogButtonBox::Save), Qt::LeftButton);
    QCOMPARE(f.platform.warnings,
             QStringList{QString::fromUtf8("Il nome del campione non pu\u00f2 essere vuoto.")});
    QVERIFY(dialog->isVisible());  // still open for a name
    QVERIFY(!QDir(SampleFolder()).exists() || QDir(SampleFolder()).isEmpty());
    QTest::mouseClick(dialog->Buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QTRY_VERIFY(f.window->findChild<SaveSampleDialog*>() == nullptr);
    QVERIFY(!QDir(SampleFolder()).exists() || QDir(SampleFolder()).isEmpty());
}

void TestControlSamples::refusesInputsTheWorksheetWouldRefuse()
{
    WorksheetFixture& f = *fixture_;
    f.SetInputs({"100", "-15", "98", "12", "0.6", "20"});
    QVERIFY(OpenSaveDialog() == nullptr);  // no name is asked for
    QCOMPARE(f.platform.warnings.size(), 1);
    QVERIFY2(f.platform.warnings[0].contains(QStringLiteral("valore positivo")),
             qPrintable(f.platform.warnings[0]));
    QTRY_COMPARE(f.window->focusWidget(), f.Input(2));
    QVERIFY(!QDir(SampleFolder()).exists());

    f.platform.warnings.clear();
    f.SetInputs({"100", "15", "98", "12", "0.6", ""});
    QVERIFY(OpenSaveDialog() == nullptr);
    QCOMPARE(f.platform.warnings.size(), 1);
    QTRY_COMPARE(f.window->focusWidget(), f.Input(6));
}

void TestControlSamples::asksBeforeReplacingASampleOfTheSameName()
{
    WorksheetFixture& f = *fixture_;
    f.SetInputs({"100", "15", "98", "12", "0.6", "20"});
    SaveAs(QStringLiteral("Adulti"));
    f.SetInputs({"101", "16", "99", "13", "0.5", "30"});

    // "No": the dialog stays for another name and the old sample is kept.
    SaveSampleDialog* dialog = OpenSaveDialog();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->NameField()->text(), QStringLiteral("Adulti"));  // proposed: the last one
    f.platform.yesNoAnswers = {false};
    QTest::mouseClick(dialog->Buttons()->button(QDialogButtonBox::Save), Qt::LeftButton);
    QCOMPARE(f.platform.questions,
             QStringList{QString::fromUtf8(
                 "Esiste gi\u00e0 un campione di controllo \u00abAdulti\u00bb. Sostituirlo?")});
    QVERIFY(dialog->isVisible());
    QCOMPARE(Menu()->Store().Find("Adulti")->sample.Controls[0], std::string("100"));

    // "S\u00ec": replaced in its own file.
    f.platform.yesNoAnswers = {true};
    QTest::mouseClick(dialog->Buttons()->button(QDialogButtonBox::Save), Qt::LeftButton);
    QTRY_VERIFY(f.window->findChild<SaveSampleDialog*>() == nullptr);
    const auto saved = Menu()->Store().Find("Adulti");
    QCOMPARE(saved->sample.Controls,
             (std::array<std::string, kSampleControls>{"101", "16", "99", "13", "0.5", "30"}));
    QCOMPARE(QDir(SampleFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Adulti.csv"});
}

void TestControlSamples::deletingAsksAndAnnullaKeepsTheSample()
{
    WorksheetFixture& f = *fixture_;
    f.SetInputs({"100", "15", "98", "12", "0.6", "20"});
    SaveAs(QStringLiteral("Adulti & anziani"));
    Menu()->Refresh();
    QMenu* remove = Menu()->findChild<QMenu*>(QStringLiteral("mnuDeleteSample"));
    QVERIFY(remove != nullptr && remove->isEnabled());

    const QString question =
        QString::fromUtf8("Eliminare il campione di controllo \u00abAdulti & anziani\u00bb?");
    f.platform.confirmAnswers = {false};  // "Annulla"
    QVERIFY(Trigger(remove, QStringLiteral("Adulti & anziani")));
    QCOMPARE(f.platform.questions, QStringList{question});
    QCOMPARE(f.platform.confirmActions, QStringList{"Elimina"});
    QVERIFY(Menu()->Store().Find("Adulti & anziani").has_value());

    f.platform.confirmAnswers = {true};
    Menu()->Refresh();
    remove = Menu()->findChild<QMenu*>(QStringLiteral("mnuDeleteSample"));
    QVERIFY(Trigger(remove, QStringLiteral("Adulti & anziani")));
    QCOMPARE(f.platform.questions.size(), 2);
    QVERIFY(!Menu()->Store().Find("Adulti & anziani").has_value());
    QVERIFY(QDir(SampleFolder()).isEmpty());
    QVERIFY(Menu()->ChosenName().isEmpty());
    // The inputs stay as they are.
    QCOMPARE(f.Input(1)->text(), QStringLiteral("100"));
    Menu()->Refresh();
    QVERIFY(Entry(Menu(), QStringLiteral("(nessun campione salvato)")) != nullptr);
    QVERIFY(!Menu()->findChild<QMenu*>(QStringLiteral("mnuDeleteSample"))->isEnabled());
    QVERIFY(f.platform.errors.isEmpty());
}

void TestControlSamples::importsAndExportsSampleFiles()
{
    WorksheetFixture& f = *fixture_;
    QTemporaryDir elsewhere;
    ControlSample shared;
    shared.Name = "Bambini 6-8, \"scuola\"";
    shared.Description = "Dal collega";
    shared.Controls = {"50", "10", "52", "9", "0.45", "40"};
    const QString importPath = elsewhere.filePath(QStringLiteral("dal collega.csv"));
    QVERIFY(peltaro::testing::WriteBytes(importPath,
                                         QByteArray::fromStdString(ControlSampleFileText(shared))));

    f.platform.openAnswers = {importPath};
    Menu()->Refresh();
    QVERIFY(Trigger(Menu(), QStringLiteral("Importa...")));
    QCOMPARE(f.platform.openFilters.size(), 1);
    QVERIFY(f.platform.openFilters[0].contains(QStringLiteral("*.csv")));
    const auto imported = Menu()->Store().Find(shared.Name);
    QVERIFY(imported.has_value());
    QCOMPARE(imported->sample, shared);

    // Importing it again asks before replacing; "No" keeps the folder as it was.
    f.platform.openAnswers = {importPath};
    f.platform.yesNoAnswers = {false};
    QVERIFY(Trigger(Menu(), QStringLiteral("Importa...")));
    QCOMPARE(f.platform.questions.size(), 1);
    QCOMPARE(QDir(SampleFolder()).entryList(QDir::Files).size(), 1);

    // Export: the save dialog proposes the sample's file name; the file is the store's text.
    const QString exportPath = elsewhere.filePath(QStringLiteral("esportato.csv"));
    f.platform.saveAnswers = {exportPath};
    Menu()->Refresh();
    QMenu* exportMenu = Menu()->findChild<QMenu*>(QStringLiteral("mnuExportSample"));
    QVERIFY(Trigger(exportMenu, QString::fromStdString(shared.Name)));
    QCOMPARE(QFileInfo(f.platform.saveProposals.value(0)).fileName(),
             QStringLiteral("Bambini_6-8_scuola.csv"));
    QFile exported(exportPath);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QCOMPARE(exported.readAll().toStdString(), ControlSampleFileText(shared));

    // A cancelled dialog does nothing.
    f.platform.openAnswers = {std::nullopt};
    QVERIFY(Trigger(Menu(), QStringLiteral("Importa...")));
    QVERIFY(f.platform.warnings.isEmpty());
    QVERIFY(f.platform.errors.isEmpty());
}

void TestControlSamples::refusesADamagedImportWithItsNameAndLine()
{
    WorksheetFixture& f = *fixture_;
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("rotto.csv"));
    QVERIFY(peltaro::testing::WriteBytes(path, "name,meanX,sdX,meanY,sdY,r,N\nRotto,100,15,98,12,0.6\n"));
    f.platform.openAnswers = {path};
    Menu()->Refresh();
    QVERIFY(Trigger(Menu(), QStringLiteral("Importa...")));
    QCOMPARE(f.platform.warnings,
             QStringList{QString::fromUtf8(
                 "Il campione non \u00e8 stato importato: \u00abrotto.csv\u00bb, riga 2: la riga "
                 "ha 6 campi dove l'intestazione ne ha 7")});
    QVERIFY(!QDir(SampleFolder()).exists() || QDir(SampleFolder()).isEmpty());

    // A file that cannot be read is an error with its path and the reason.
    f.platform.openAnswers = {elsewhere.filePath(QStringLiteral("manca.csv"))};
    QVERIFY(Trigger(Menu(), QStringLiteral("Importa...")));
    QCOMPARE(f.platform.errors.size(), 1);
    QVERIFY2(f.platform.errors[0].endsWith(QStringLiteral("manca.csv\u00bb: file o cartella "
                                                          "inesistente.")),
             qPrintable(f.platform.errors[0]));
}

void TestControlSamples::showsDamagedFilesOfTheFolderAsSuch()
{
    WorksheetFixture& f = *fixture_;
    f.SetInputs({"100", "15", "98", "12", "0.6", "20"});
    SaveAs(QStringLiteral("Buono"));
    QVERIFY(peltaro::testing::WriteBytes(QDir(SampleFolder()).filePath("rotto.csv"),
                                         "name,meanX\nx,1\n"));
    Menu()->Refresh();
    const QStringList entries = Entries(Menu());
    QCOMPARE(entries.value(0), QStringLiteral("Buono"));
    QVERIFY2(entries.value(1).startsWith(
                 QString::fromUtf8("Danneggiato: \u00abrotto.csv\u00bb, riga 1: ")),
             qPrintable(entries.join(QLatin1Char('|'))));
    QVERIFY(!Entry(Menu(), entries.value(1))->isEnabled());
    QVERIFY(f.platform.warnings.isEmpty());  // opening the menu asks nothing
}

void TestControlSamples::aReadOnlyDataFolderIsToldWithoutACrash()
{
    WorksheetFixture& f = *fixture_;
    QVERIFY(QDir().mkpath(SampleFolder()));
    const QByteArray folder = QFile::encodeName(SampleFolder());
    // Root writes anywhere: a file system mounted read-only is what stops it.
    bool mounted = false;
    if (::geteuid() == 0) {
        mounted = ::mount("tmpfs", folder.constData(), "tmpfs", MS_RDONLY, "mode=0755") == 0;
        if (!mounted)
            QSKIP("no read-only folder can be made");
    } else {
        QVERIFY(::chmod(folder.constData(), 0555) == 0);
    }
    f.SetInputs({"100", "15", "98", "12", "0.6", "20"});
    SaveSampleDialog* dialog = OpenSaveDialog();
    QVERIFY(dialog != nullptr);
    dialog->NameField()->setText(QStringLiteral("Adulti"));
    QTest::mouseClick(dialog->Buttons()->button(QDialogButtonBox::Save), Qt::LeftButton);
    const bool stillOpen = dialog->isVisible();
    if (mounted)
        ::umount2(folder.constData(), MNT_DETACH);
    else
        ::chmod(folder.constData(), 0755);
    const QString reason = mounted ? QStringLiteral("file system di sola lettura")
                                   : QStringLiteral("permesso negato");
    QCOMPARE(f.platform.errors,
             QStringList{QString::fromUtf8("Impossibile salvare il campione \u00abAdulti\u00bb in "
                                           "\u00ab%1\u00bb: %2.")
                             .arg(QDir::toNativeSeparators(SampleFolder()), reason)});
    QVERIFY(stillOpen);  // the name and description typed are not lost
    QVERIFY(QDir(SampleFolder()).isEmpty());
    // The worksheet goes on working.
    QCOMPARE(f.Input(1)->text(), QStringLiteral("100"));
}

void TestControlSamples::keepsTheWorksheetsCovariates()
{
    WorksheetFixture& f = *fixture_;
    f.SetInputs({"100", "15", "98", "12", "0.6", "20"});
    CovariateData covariates;
    covariates.Covariates = {Covariate{45, 12, 50, "Et\u00e0, anni"}, Covariate{13.5, 3.25, 8, "C2"}};
    covariates.CorrX = {0.3, 0.4};
    covariates.CorrY = {0.2, 0.25};
    covariates.CorrBetween = {1, -0.1, -0.1, 1};
    f.window->SetCovariates(covariates);
    SaveAs(QStringLiteral("Con covariate"));
    QVERIFY(f.platform.warnings.isEmpty());
    const auto saved = Menu()->Store().Find("Con covariate");
    QVERIFY(saved.has_value());
    QCOMPARE(saved->sample.Covariates.size(), std::size_t(2));
    QCOMPARE(saved->sample.Covariates[0].Name, std::string("Et\u00e0, anni"));

    f.window->SetCovariates(CovariateData{});
    Menu()->Refresh();
    QVERIFY(Trigger(Menu(), QStringLiteral("Con covariate")));
    // The control statistics come back exactly; the patient's values were not in the sample.
    CovariateData expected = covariates;
    expected.Covariates[0].Patient = std::nullopt;
    expected.Covariates[1].Patient = std::nullopt;
    QVERIFY(f.window->Covariates() == expected);
}

namespace {

// The first `count` of three covariates of a control sample, with the patient's values 50, 8
// and 3 (the control statistics of the worksheet's own covariates differ from the sample's,
// so that what a choice keeps is the patient's values alone).
CovariateData FirstCovariates(int count, bool ofTheSample)
{
    const double shift = ofTheSample ? 0 : 1;
    const std::vector<Covariate> all = {Covariate{45 + shift, 12, 50, "Et\u00e0"},
                                        Covariate{13 + shift, 3.5, 8, "Scolarit\u00e0"},
                                        Covariate{2 + shift, 1.5, 3, "Reddito"}};
    const double corrX[] = {0.3, 0.4, 0.1};
    const double corrY[] = {0.2, 0.25, 0.15};
    const double between[3][3] = {{1, -0.1, 0.2}, {-0.1, 1, 0.05}, {0.2, 0.05, 1}};
    CovariateData data;
    const auto k = static_cast<std::size_t>(count);
    for (std::size_t j = 0; j < k; ++j) {
        data.Covariates.push_back(all[j]);
        data.CorrX.push_back(corrX[j]);
        data.CorrY.push_back(corrY[j]);
    }
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = 0; j < k; ++j)
            data.CorrBetween.push_back(between[i][j]);
    }
    return data;
}

}  // namespace

void TestControlSamples::patientCovariateValuesFollowTheSample_data()
{
    QTest::addColumn<int>("before");  // covariates of the worksheet, with the patient's values
    QTest::addColumn<int>("inSample");
    QTest::addColumn<QList<double>>("kept");  // the patient's values kept, by position
    QTest::newRow("same covariates") << 2 << 2 << QList<double>{50, 8};
    QTest::newRow("fewer in the sample") << 3 << 1 << QList<double>{50};
    QTest::newRow("more in the sample") << 1 << 3 << QList<double>{50};
    QTest::newRow("none in the worksheet") << 0 << 2 << QList<double>{};
}

void TestControlSamples::patientCovariateValuesFollowTheSample()
{
    QFETCH(int, before);
    QFETCH(int, inSample);
    QFETCH(QList<double>, kept);
    WorksheetFixture& f = *fixture_;
    f.SetInputs({"100", "15", "98", "12", "0.6", "20"});
    f.window->SetCovariates(FirstCovariates(inSample, true));
    SaveAs(QStringLiteral("Campione"));
    QVERIFY(f.platform.warnings.isEmpty());
    f.SetInputs(ValidCase);
    f.window->SetCovariates(FirstCovariates(before, false));
    Menu()->Refresh();
    QVERIFY(Trigger(Menu(), QStringLiteral("Campione")));

    // The sample's covariates, the patient's values kept by position; a covariate the worksheet
    // had not has none (never a number nobody typed).
    const CovariateData chosen = f.window->Covariates();
    CovariateData expected = FirstCovariates(inSample, true);
    for (int j = 0; j < inSample; ++j) {
        expected.Covariates[std::size_t(j)].Patient =
            j < kept.size() ? std::optional<double>(kept[j]) : std::nullopt;
    }
    QVERIFY(chosen == expected);

    // The frequentist method does not use the covariates: it computes as ever.
    f.SetInputs(ValidCase);
    f.Click("cmdCompute");
    QCOMPARE(f.platform.warnings, QStringList());
    QCOMPARE(f.results.shown, 1);

    // The Bayesian method refuses a missing value, naming its covariate as an empty input is
    // named, and opens the covariate window on it; nothing is computed or saved.
    QVERIFY(QFile::remove(f.DataPath()));
    f.Find<QComboBox>(QStringLiteral("cboMethod"))->setCurrentIndex(1);
    f.Find<QLineEdit>(QStringLiteral("txtIterations"))->setText(QStringLiteral("10000"));
    f.Show();  // the run hid it behind the results
    const auto refusal = [&](int j) {
        return QStringLiteral("Errore di input\r\r(  %1: valore del paziente  )\r\rI dati non "
                              "sono stati inseriti in questo campo.")
            .arg(QString::fromStdString(expected.Covariates[std::size_t(j - 1)].Name));
    };
    const auto patientField = [&](int j) {
        auto* window = f.window->findChild<CovariateWindow*>();
        return window != nullptr
                   ? window->findChild<QLineEdit*>(QStringLiteral("txtPatient%1").arg(j))
                   : nullptr;
    };
    const int firstMissing = int(kept.size()) + 1;
    if (firstMissing <= inSample) {
        for (const bool cancel : {true, false}) {
            f.platform.warnings.clear();
            f.Click("cmdCompute");
            QCOMPARE(f.platform.warnings, QStringList{refusal(firstMissing)});
            QCOMPARE(f.results.shown, 1);
            QVERIFY(!QFile::exists(f.DataPath()));
            QVERIFY(patientField(firstMissing) != nullptr);
            QTRY_COMPARE(QApplication::focusWidget(), patientField(firstMissing));
            for (int j = 1; j <= inSample; ++j) {
                QCOMPARE(patientField(j)->text(),
                         j < firstMissing ? QString::number(kept[j - 1]) : QString());
            }
            if (!cancel)
                break;
            // "Annulla" leaves the value missing: the next "Calcola" refuses it again.
            QTest::keyClicks(patientField(firstMissing), QStringLiteral("1"));
            QTest::mouseClick(
                f.window->findChild<CovariateWindow*>()->findChild<QPushButton*>("cmdCancel"),
                Qt::LeftButton);
            QTRY_VERIFY(f.window->findChild<CovariateWindow*>() == nullptr);
            QVERIFY(!f.window->Covariates().Covariates[std::size_t(firstMissing - 1)].Patient);
            f.Show();
        }
        // Each value typed where the focus is; "OK" names the next one still empty.
        for (int j = firstMissing; j <= inSample; ++j) {
            QTRY_COMPARE(QApplication::focusWidget(), patientField(j));
            QTest::keyClicks(patientField(j), QString::number(10 * j));
            f.platform.warnings.clear();
            f.window->findChild<CovariateWindow*>()->cmdOkClick();
            if (j < inSample)
                QCOMPARE(f.platform.warnings, QStringList{refusal(j + 1)});
        }
        QTRY_VERIFY(f.window->findChild<CovariateWindow*>() == nullptr);
        for (int j = firstMissing; j <= inSample; ++j) {
            QCOMPARE(f.window->Covariates().Covariates[std::size_t(j - 1)].Patient,
                     std::optional<double>(10 * j));
        }
        f.Show();
    }

    // Every value given, the Bayesian run reports the covariates with them.
    f.platform.warnings.clear();
    f.Click("cmdCompute");
    QVERIFY2(f.platform.warnings.isEmpty(), qPrintable(f.platform.warnings.join('|')));
    QCOMPARE(f.results.shown, 2);
    const QStringList covariateLines = f.results.lines.filter(QStringLiteral(", paziente = "));
    QCOMPARE(covariateLines.size(), inSample);
    for (int j = 1; j <= inSample; ++j) {
        const double value = j <= kept.size() ? kept[j - 1] : 10 * j;
        QVERIFY2(covariateLines[j - 1].endsWith(QStringLiteral(", paziente = %1").arg(value)),
                 qPrintable(covariateLines[j - 1]));
    }
}

QTEST_MAIN(TestControlSamples)
#include "tst_control_samples.moc"
