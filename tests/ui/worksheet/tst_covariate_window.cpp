// The covariates of the case from the worksheet: "Covariate..." enabled with the Bayesian method
// only; the window's inputs under the worksheet's rules with refusals that name the field; the
// matrix checked at once, naming the entry or the row that fails; the live expected scores equal
// to the core's; "OK" and "Annulla"; the covariates carried into the run, whose report equals
// the command line's for the same inputs; "Cancella Dati" and its "Annulla".
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include "analysis/bayesian_report.h"
#include "analysis/covariates.h"
#include "analysis/number_text.h"
#include "cli_run.h"
#include "ui/user_settings.h"
#include "ui/worksheet/covariate_window.h"
#include "worksheet_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

namespace {

// The inputs of one covariate row as typed.
struct TypedCovariate {
    QString name, mean, sd, patient;
};

// Covariates as typed: the rows, and the lower triangle below r(X, Y) row by row (r(X, Cj),
// r(Y, Cj), r(C1, Cj), ...).
struct TypedCase {
    QList<TypedCovariate> rows;
    QList<QStringList> matrixRows;
};

TypedCase TwoCovariates()
{
    return {{{"Et\u00e0", "60", "8", "71"}, {"", "11.5", "3", "8"}},
            {{"-0.4", "-0.3"}, {"0.5", "0.2", "-0.25"}}};
}

// The same covariates as the core takes them.
CovariateData TwoCovariatesData()
{
    CovariateData data;
    data.Covariates = {{60, 8, 71, "Et\u00e0"}, {11.5, 3, 8, "C2"}};
    data.CorrX = {-0.4, 0.5};
    data.CorrY = {-0.3, 0.2};
    data.CorrBetween = {1, -0.25, -0.25, 1};
    return data;
}

// Five covariates, every correlation 0.3 (also r(X, Y)).
TypedCase FiveCovariates()
{
    TypedCase typed;
    for (int j = 1; j <= 5; ++j) {
        typed.rows.append({QStringLiteral("V%1").arg(j), QString::number(10 * j), "2",
                           QString::number(10 * j + 3)});
        QStringList row;
        for (int c = 0; c < j + 1; ++c)
            row.append("0.3");
        typed.matrixRows.append(row);
    }
    return typed;
}

class CovariateDialog {
public:
    explicit CovariateDialog(WorksheetFixture& f) : f_(f) {}
    // Clicks "Covariate..." once an earlier window is gone.
    CovariateWindow* Open()
    {
        if (!QTest::qWaitFor([this] { return f_.window->findChild<CovariateWindow*>() == nullptr; }))
            return nullptr;
        f_.Click("cmdCovariates");
        window = f_.window->findChild<CovariateWindow*>();
        return window;
    }
    template <typename T>
    T* Find(const QString& name) const
    {
        return window->findChild<T*>(name);
    }
    QLineEdit* Edit(const QString& name) const { return Find<QLineEdit>(name); }
    QLineEdit* Matrix(int row, int column) const
    {
        return Edit(QStringLiteral("txtR%1_%2").arg(row).arg(column));
    }
    void Type(const TypedCase& typed) const
    {
        Find<QSpinBox>("spnCount")->setValue(int(typed.rows.size()));
        for (int j = 1; j <= typed.rows.size(); ++j) {
            const TypedCovariate& row = typed.rows.at(j - 1);
            Edit(QStringLiteral("txtName%1").arg(j))->setText(row.name);
            Edit(QStringLiteral("txtMean%1").arg(j))->setText(row.mean);
            Edit(QStringLiteral("txtSd%1").arg(j))->setText(row.sd);
            Edit(QStringLiteral("txtPatient%1").arg(j))->setText(row.patient);
        }
        for (int j = 1; j <= typed.matrixRows.size(); ++j) {
            const QStringList& entries = typed.matrixRows.at(j - 1);
            for (int c = 0; c < entries.size(); ++c)
                Matrix(j + 1, c)->setText(entries.at(c));
        }
    }
    QString Status() const { return window->StatusText(); }

    CovariateWindow* window = nullptr;

private:
    WorksheetFixture& f_;
};

// A worksheet with the valid case, the Bayesian method and 10 000 iterations.
void PrepareBayesianCase(WorksheetFixture& f, char separator = '.')
{
    f.Create(nullptr, separator);
    f.Show();
    f.SetInputs(ValidCase);
    f.Find<QComboBox>("cboMethod")->setCurrentIndex(1);
    f.Find<QLineEdit>("txtIterations")->setText("10000");
}

QString TwoDecimals(double value, char separator)
{
    return QString::fromStdString(FormatFixed(value, 1, 2, separator));
}

}  // namespace

class TestCovariateWindow : public QObject {
    Q_OBJECT

private slots:
    void init() { UserSettings()->clear(); }
    void buttonIsEnabledForTheBayesianMethodOnly();
    void livePredictionsAreTheCores_data();
    void livePredictionsAreTheCores();
    void matrixProblemsNameTheEntryOrTheRow_data();
    void matrixProblemsNameTheEntryOrTheRow();
    void refusalsNameTheField_data();
    void refusalsNameTheField();
    void keysFollowTheWorksheetRules();
    void okCarriesTheCovariatesIntoTheReportAsTheCommandLine();
    void annullaKeepsTheWorksheetsCovariates();
    void clearDataEmptiesThemAndUndoGivesThemBack();
};

void TestCovariateWindow::buttonIsEnabledForTheBayesianMethodOnly()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    auto* button = f.Find<QPushButton>("cmdCovariates");
    auto* method = f.Find<QComboBox>("cboMethod");
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), QString("Co&variate..."));
    QVERIFY(!button->isEnabled());
    // The column's controls have their tooltips like the rest of the worksheet.
    QVERIFY(!button->toolTip().isEmpty());
    QVERIFY(!method->toolTip().isEmpty());
    QCOMPARE(f.Find<QLabel>("lblCovariateCount")->text(), QString("nessuna covariata"));
    // Alt+V does nothing with the frequentist method.
    QTest::keyClick(f.Input(1), Qt::Key_V, Qt::AltModifier);
    QVERIFY(f.window->findChild<CovariateWindow*>() == nullptr);
    method->setCurrentIndex(1);
    QVERIFY(button->isEnabled());
    QTest::keyClick(f.Input(1), Qt::Key_V, Qt::AltModifier);
    QTRY_VERIFY(f.window->findChild<CovariateWindow*>() != nullptr);  // a mnemonic animates
    auto* window = f.window->findChild<CovariateWindow*>();
    QTRY_VERIFY(window->isVisible());
    QVERIFY(window->isModal());
    window->reject();
    method->setCurrentIndex(0);
    QVERIFY(!button->isEnabled());
    // The frequentist method carries no covariates into the run, whatever the worksheet holds.
    f.window->SetCovariates(TwoCovariatesData());
    QCOMPARE(f.window->ReadRequest().covariates.Count(), 0);
    method->setCurrentIndex(1);
    QCOMPARE(f.window->ReadRequest().covariates, TwoCovariatesData());
    QCOMPARE(f.Find<QLabel>("lblCovariateCount")->text(), QString("2 covariate"));
}

void TestCovariateWindow::livePredictionsAreTheCores_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<char>("separator");
    QTest::newRow("two covariates, point") << 2 << '.';
    QTest::newRow("two covariates, comma") << 2 << ',';
    QTest::newRow("five covariates") << 5 << ',';
}

void TestCovariateWindow::livePredictionsAreTheCores()
{
    QFETCH(int, which);
    QFETCH(char, separator);
    WorksheetFixture f;
    PrepareBayesianCase(f, separator);
    if (which == 5)
        f.Input(5)->setText("0.3");
    CovariateDialog o(f);
    QVERIFY(o.Open());
    const TypedCase typed = which == 2 ? TwoCovariates() : FiveCovariates();
    // Nothing is predicted until the last input is given.
    TypedCase partial = typed;
    partial.matrixRows.last().last().clear();
    o.Type(partial);
    QVERIFY(!o.window->Prediction());
    QVERIFY2(o.Status().startsWith("Da completare: r("), qPrintable(o.Status()));
    o.Type(typed);
    QVERIFY2(o.window->Prediction().has_value(), qPrintable(o.Status()));

    // The core's conditioning of the worksheet's controls on the covariates as typed.
    CovariateData data;
    if (which == 2) {
        data = TwoCovariatesData();
    } else {
        for (int j = 1; j <= 5; ++j)
            data.Covariates.push_back(
                {10.0 * j, 2, 10.0 * j + 3, QStringLiteral("V%1").arg(j).toStdString()});
        data.CorrX.assign(5, 0.3);
        data.CorrY.assign(5, 0.3);
        data.CorrBetween.assign(25, 0.3);
        for (int j = 0; j < 5; ++j)
            data.CorrBetween[std::size_t(j * 6)] = 1;
    }
    const double r = which == 2 ? 0.6 : 0.3;
    const std::array<TaskStatistics, 2> tasks = {TaskStatistics{100, 15, data.CorrX},
                                                 TaskStatistics{98, 12, data.CorrY}};
    const ConditionalModel core = ConditionOnCovariates(tasks, r, data, 20);
    const ConditionalModel& shown = *o.window->Prediction();
    QCOMPARE(shown.Predicted[0], core.Predicted[0]);
    QCOMPARE(shown.Predicted[1], core.Predicted[1]);
    QCOMPARE(shown.Sd[0], core.Sd[0]);
    QCOMPARE(shown.Sd[1], core.Sd[1]);
    QCOMPARE(shown.Distance, core.Distance);
    const QString expected =
        QString("Punteggi attesi nei controlli con le covariate del paziente: X = %1 (DS "
                "condizionata = %2), Y = %3 (DS condizionata = %4)\nPunteggi z condizionati del "
                "paziente: X = %5, Y = %6")
            .arg(TwoDecimals(core.Predicted[0], separator), TwoDecimals(core.Sd[0], separator),
                 TwoDecimals(core.Predicted[1], separator), TwoDecimals(core.Sd[1], separator),
                 TwoDecimals((80 - core.Predicted[0]) / core.Sd[0], separator),
                 TwoDecimals((95 - core.Predicted[1]) / core.Sd[1], separator));
    QCOMPARE(o.Status(), expected);
    // The matrix headers carry the names typed (or the default one).
    QCOMPARE(o.Find<QLabel>("lblMatrixRow2")->text(), which == 2 ? QString("Et\u00e0") : "V1");
    if (which == 2)
        QCOMPARE(o.Find<QLabel>("lblMatrixColumn3")->text(), QString("C2"));
    // r(X, Y) is the worksheet's own input, shown and never typed here.
    QCOMPARE(o.Matrix(1, 0)->text(), f.Input(5)->text());
    QVERIFY(o.Matrix(1, 0)->isReadOnly());

    // Without the worksheet's patient scores the expected scores are still shown.
    o.window->reject();
    WorksheetFixture g;
    PrepareBayesianCase(g, separator);
    if (which == 5)
        g.Input(5)->setText("0.3");
    g.Input(8)->clear();
    CovariateDialog second(g);
    QVERIFY(second.Open());
    second.Type(typed);
    QVERIFY(second.window->Prediction().has_value());
    QVERIFY(!second.Status().contains("Punteggi z"));
    QVERIFY(second.Status().startsWith("Punteggi attesi"));
}

void TestCovariateWindow::matrixProblemsNameTheEntryOrTheRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // r(Y, Et\u00e0) = 0.9 against r(X, Et\u00e0) = -0.4 with r(X, Y) = 0.6: Et\u00e0's row fails.
    QTest::newRow("row of the first covariate")
        << 2 << 1 << "0.9"
        << QString("La matrice delle correlazioni non \u00e8 definita positiva: le correlazioni "
                   "della riga di Et\u00e0 non sono compatibili con quelle delle righe "
                   "precedenti.")
        << "txtR2_0";
    // C2 nearly Et\u00e0 but on the other side of X: C2's row fails.
    QTest::newRow("row of the second covariate")
        << 3 << 2 << "0.99"
        << QString("La matrice delle correlazioni non \u00e8 definita positiva: le correlazioni "
                   "della riga di C2 non sono compatibili con quelle delle righe precedenti.")
        << "txtR3_0";
    // |r| = 1 is refused as an input, naming the entry.
    QTest::newRow("r = 1") << 3 << 1 << "1"
                           << QString("Errore di input\r(  r(Y, C2)  1.000  )\rLa correlazione "
                                      "deve avere valore da -1.0 a 1.0. ")
                           << "txtR3_1";
    QTest::newRow("r = -1") << 3 << 2 << "-1"
                            << QString("Errore di input\r(  r(Et\u00e0, C2)  -1.000  )\rLa "
                                       "correlazione deve avere valore da -1.0 a 1.0. ")
                            << "txtR3_2";
}

void TestCovariateWindow::matrixProblemsNameTheEntryOrTheRow()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    WorksheetFixture f;
    PrepareBayesianCase(f);
    CovariateDialog o(f);
    QVERIFY(o.Open());
    o.Type(TwoCovariates());
    QVERIFY(o.window->Prediction().has_value());
    o.Matrix(row, column)->setText(value);
    // At once, in the window.
    QVERIFY(!o.window->Prediction());
    QCOMPARE(o.Status(), QString(message).replace("\r", "\n"));
    // At "OK": a warning, the focus on the entry or the row's first entry, nothing taken.
    QTest::mouseClick(o.Find<QPushButton>("cmdOk"), Qt::LeftButton);
    QCOMPARE(f.platform.warnings, QStringList{message});
    QVERIFY(o.window->isVisible());
    QCOMPARE(o.window->focusWidget()->objectName(), focused);
    QCOMPARE(f.window->Covariates().Count(), 0);
}

void TestCovariateWindow::refusalsNameTheField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    QTest::newRow("empty mean")
        << "txtMean1" << ""
        << QString("Errore di input\r\r(  Et\u00e0: media dei controlli  )\r\rI dati non sono "
                   "stati inseriti in questo campo.");
    QTest::newRow("two points")
        << "txtPatient2" << "1.2.3"
        << QString("Errore di input\r(  C2: valore del paziente  1.2.3  )\r\rInserire solo dati "
                   "numerici.");
    QTest::newRow("SD of zero")
        << "txtSd2" << "0"
        << QString("Errore di input\r(  C2: DS dei controlli  0.000  )\rLe deviazioni standard "
                   "devono avere un valore positivo.");
    QTest::newRow("empty correlation")
        << "txtR2_1" << ""
        << QString("Errore di input\r\r(  r(Y, Et\u00e0)  )\r\rI dati non sono stati inseriti "
                   "in questo campo.");
}

void TestCovariateWindow::refusalsNameTheField()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    WorksheetFixture f;
    PrepareBayesianCase(f);
    CovariateDialog o(f);
    QVERIFY(o.Open());
    o.Type(TwoCovariates());
    o.Edit(field)->setText(text);
    QVERIFY(!o.window->Prediction());
    QTest::mouseClick(o.Find<QPushButton>("cmdOk"), Qt::LeftButton);
    QCOMPARE(f.platform.warnings, QStringList{warning});
    QCOMPARE(o.window->focusWidget(), o.Edit(field));
    QVERIFY(o.window->isVisible());
    QCOMPARE(f.window->Covariates().Count(), 0);
}

void TestCovariateWindow::keysFollowTheWorksheetRules()
{
    WorksheetFixture f;
    PrepareBayesianCase(f);
    CovariateDialog o(f);
    QVERIFY(o.Open());
    o.Find<QSpinBox>("spnCount")->setValue(1);
    QLineEdit* mean = o.Edit("txtMean1");
    mean->setFocus();
    QTest::keyClicks(mean, "6a0,5");
    // The letter beeps and is told beside the inputs; the comma becomes the point.
    QCOMPARE(mean->text(), QString("60.5"));
    QCOMPARE(f.platform.beeps, 1);
    QCOMPARE(o.Find<QLabel>("lblNotice")->text(), QString("Errore di input\nInserire solo dati "
                                                          "numerici."));
    QVERIFY(f.platform.warnings.isEmpty());
    // The seventh character is cut, as in the worksheet.
    QTest::keyClicks(mean, "123");
    QCOMPARE(mean->text(), QString("60.512"));
    QCOMPARE(f.platform.beeps, 2);
    // The name takes any text.
    QLineEdit* name = o.Edit("txtName1");
    name->setFocus();
    QTest::keyClicks(name, "Anni, scuola");
    QCOMPARE(name->text(), QString("Anni, scuola"));
    QCOMPARE(o.Find<QLabel>("lblMatrixRow2")->text(), QString("Anni, scuola"));
}

void TestCovariateWindow::okCarriesTheCovariatesIntoTheReportAsTheCommandLine()
{
    WorksheetFixture f;
    PrepareBayesianCase(f, ',');
    f.Find<QLineEdit>("txtSeed")->setText("5");
    CovariateDialog o(f);
    QVERIFY(o.Open());
    o.Type(TwoCovariates());
    QTest::mouseClick(o.Find<QPushButton>("cmdOk"), Qt::LeftButton);
    QVERIFY(f.platform.warnings.isEmpty());
    QTRY_VERIFY(f.window->findChild<CovariateWindow*>() == nullptr);  // closed and gone
    QCOMPARE(f.window->Covariates(), TwoCovariatesData());
    QCOMPARE(f.Find<QLabel>("lblCovariateCount")->text(), QString("2 covariate"));

    f.Click("cmdCompute");
    QVERIFY2(f.platform.warnings.isEmpty(), qPrintable(f.platform.warnings.join('|')));
    QCOMPARE(f.results.shown, 1);
    QVERIFY(f.results.lines.contains(" COVARIATE:"));
    QVERIFY(f.results.lines.contains("  Et\u00e0: media dei controlli = 60, DS = 8, paziente = 71"));
    QVERIFY(f.results.lines.contains("  C2: media dei controlli = 11,5, DS = 3, paziente = 8"));

    // The command line with the same inputs prints the same report, byte for byte.
    const std::string csv =
        "meanX,sdX,meanY,sdY,r,N,patientX,patientY,nameC1,meanC1,sdC1,patientC1,rXC1,rYC1,"
        "meanC2,sdC2,patientC2,rXC2,rYC2,rC1C2\n"
        "100,15,98,12,0.6,20,80,95,Et\u00e0,60,8,71,-0.4,-0.3,11.5,3,8,0.5,0.2,-0.25\n";
    const CliRun cli = RunTool({"--csv", "-", "--method", "bayes", "--iterations", "10000",
                                "--seed", "5", "--decimal-separator", ","},
                               csv);
    QCOMPARE(cli.status, 0);
    QCOMPARE(QString::fromStdString(cli.out), f.results.lines.join('\n') + '\n');
}

void TestCovariateWindow::annullaKeepsTheWorksheetsCovariates()
{
    WorksheetFixture f;
    PrepareBayesianCase(f);
    f.window->SetCovariates(TwoCovariatesData());
    CovariateDialog o(f);
    QVERIFY(o.Open());
    // The window opens on the worksheet's covariates, a default name left empty.
    QCOMPARE(o.Find<QSpinBox>("spnCount")->value(), 2);
    QCOMPARE(o.Edit("txtName1")->text(), QString("Et\u00e0"));
    QCOMPARE(o.Edit("txtName2")->text(), QString());
    QCOMPARE(o.Edit("txtMean2")->text(), QString("11.5"));
    QCOMPARE(o.Matrix(3, 2)->text(), QString("-0.25"));
    QVERIFY(o.window->Prediction().has_value());
    o.Find<QSpinBox>("spnCount")->setValue(0);
    QTest::mouseClick(o.Find<QPushButton>("cmdCancel"), Qt::LeftButton);
    QTRY_VERIFY(f.window->findChild<CovariateWindow*>() == nullptr);
    QCOMPARE(f.window->Covariates(), TwoCovariatesData());

    // Escape is "Annulla" too; "OK" with no covariate empties them.
    QVERIFY(o.Open());
    QTest::keyClick(o.Edit("txtMean1"), Qt::Key_Escape);
    QTRY_VERIFY(f.window->findChild<CovariateWindow*>() == nullptr);
    QCOMPARE(f.window->Covariates(), TwoCovariatesData());
    QVERIFY(o.Open());
    QTest::mouseClick(o.Find<QPushButton>("cmdOk"), Qt::LeftButton);
    QCOMPARE(f.window->Covariates(), TwoCovariatesData());  // unchanged values give the same
    QVERIFY(o.Open());
    o.Find<QSpinBox>("spnCount")->setValue(0);
    QVERIFY(o.Status().startsWith("Nessuna covariata"));
    QTest::mouseClick(o.Find<QPushButton>("cmdOk"), Qt::LeftButton);
    QCOMPARE(f.window->Covariates().Count(), 0);
    QCOMPARE(f.Find<QLabel>("lblCovariateCount")->text(), QString("nessuna covariata"));
}

void TestCovariateWindow::clearDataEmptiesThemAndUndoGivesThemBack()
{
    WorksheetFixture f;
    PrepareBayesianCase(f);
    f.window->SetCovariates(TwoCovariatesData());
    f.Click("btnclearData");
    QCOMPARE(f.window->Covariates().Count(), 0);
    f.Click("cmdUndoClear");
    QCOMPARE(f.window->Covariates(), TwoCovariatesData());
    QCOMPARE(f.Find<QLabel>("lblCovariateCount")->text(), QString("2 covariate"));
}

QTEST_MAIN(TestCovariateWindow)
#include "tst_covariate_window.moc"
