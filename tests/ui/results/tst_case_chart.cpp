// The picture of the computed cases and the PDF export of the results window: the "Visualizza"
// menu and its chart window, the image file, and the PDF read back with pdftotext and pdfinfo.
#include <QTest>

#include <QAbstractAxis>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QValueAxis>

#include <cmath>

#include "analysis/report.h"
#include "analysis/single_case_tests.h"
#include "tests/support/fake_platform.h"
#include "ui/results/TemplateResults.h"
#include "ui/results/case_chart_panels.h"
#include "ui/results/case_chart_window.h"

using namespace peltaro;
using peltaro::testing::FakePlatform;

namespace {

// Serves both as input and as expected value: it goes into every report through MakeCase, and is
// then looked for in the chart window's title, in the PDF's title field and on each PDF page.
const QString kProgramTitle =
    QStringLiteral("PELTARO_it.EXE: Verificare le dissociazioni negli studi su casi singoli");

// ComputeAnalysis takes a UserFeedback to warn through. Both overrides do nothing, so a case can
// be computed without a window or sound, and a warning leaves no trace in the tests.
class SilentFeedback : public UserFeedback {
public:
    void ShowWarning(const std::string&) override {}
    void Beep() override {}
};

// The raw scores of one patient on the two tests. The note is used twice by MakeCase: as the
// case's caption, which the PDF prints on the case's page, and as the note line of the report.
struct Patient {
    double x;
    double y;
    const char* note;
};

// A real case against fixed controls, with its report lines as the run appends them.
ComputedCase MakeCase(const Patient& patient, TestChoice choice, QStringList& reportLines,
                      bool textEmpty)
{
    ComputedCase computed;
    // The controls stay the same for every patient, so expected z values can be worked out by
    // hand: x is taken from 100 and divided by 15, y from 98 and divided by 12. Changing one of
    // these four numbers changes the expected points in the tests below.
    computed.Record = CaseRecord{100, 15, 98, 12, 0.6, 20, patient.x, patient.y};
    computed.Choice = choice;
    SilentFeedback feedback;
    computed.Result = ComputeAnalysis(computed.Record, choice, feedback);
    computed.Caption = patient.note;

    // The request must carry the same choice of test as the computation above, or the report would
    // describe another analysis than the one in the result.
    ComputeRequest request;
    request.programTitle = kProgramTitle.toStdString();
    request.decimalSeparator = ',';
    request.noteCaption = "Note:";
    request.noteLines = {patient.note};
    request.testChoice = choice;
    // The list belongs to the caller and may hold lines of an earlier case; after this it holds
    // only the lines of this one.
    reportLines.clear();
    for (const std::string& line : BuildReportLines(request, computed.Result, textEmpty))
        reportLines.append(QString::fromStdString(line));
    return computed;
}

// Appends the reports and hands over the cases, as three Compute runs do.
void ComputeThreeCases(TfrmTemplateResults& window)
{
    // The order matters to the callers: the chart test expects the last patient in the picture,
    // and the PDF test expects one page per note in this order.
    const Patient patients[] = {{80, 95, "Paziente A, prima visita"},
                                {55, 96, "Paziente B"},
                                {50, 45, "Paziente C, controllo"}};
    for (const Patient& p : patients) {
        QStringList lines;
        // The line count is read before this case's lines are appended, so that the report is
        // built for the text as it stands at that moment: empty for the first patient, filled for
        // the next two.
        const ComputedCase computed =
            MakeCase(p, TestChoice::RevisedStandardized, lines, window.ResultsLineCount() == 0);
        window.AppendResultLines(lines);
        // The text and the case reach the window by separate calls. Appending lines alone gives
        // the chart and the PDF no case to draw.
        window.AddComputedCase(computed);
    }
}

// Runs a command-line tool and returns what it printed. A tool that cannot start, takes over a
// minute or exits with an error gives a text with its name and error output instead, so the
// comparison that fails later shows the cause.
QString ToolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Takes its own copy, so the caller's text keeps its spaces. Line breaks go as well as spaces,
// which lets a line that was wrapped on the page compare equal to the unwrapped one.
QString WithoutSpaces(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

}  // namespace

// The slots share no state: each makes its own platform, window or panels. Where a file is saved,
// the test first fills the platform's saveAnswers, one per dialog, then triggers the command, and
// afterwards reads the platform's recorded proposals, filters and errors along with the files on
// disk.
class TestCaseChart : public QObject {
    Q_OBJECT

    template <typename T>
    static T* Control(QObject& parent, const char* name)
    {
        // The search goes through all descendants and starts from a plain QObject, so the same
        // helper serves the results window and the chart window. A wrong name ends the whole
        // program, which is why callers use the pointer without testing it.
        auto* control = parent.findChild<T*>(QLatin1String(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }

private slots:
    void caseChartItemWaitsForAComputedCase()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        auto* view = Control<QMenu>(window, "mnuView");
        QCOMPARE(view->title(), QStringLiteral("&Visualizza"));
        auto* chart = Control<QAction>(window, "mnuCaseChart");
        QCOMPARE(chart->text(), QStringLiteral("&Grafico del caso"));
        // The comparison is with a list of one, so a further entry in this menu fails here too.
        QCOMPARE(view->actions(), QList<QAction*>{chart});
        QVERIFY(!chart->isEnabled());
        auto* pdf = Control<QAction>(window, "mnuExportPdf");
        QCOMPARE(pdf->text(), QStringLiteral("Esporta in &PDF..."));
        QCOMPARE(Control<QMenu>(window, "File1")->actions().last(), pdf);

        // The same action object is checked before and after, so the window must enable it when a
        // case arrives, not only when the menu is built.
        ComputeThreeCases(window);
        QVERIFY(chart->isEnabled());
    }

    void chartWindowShowsTheLastCaseAndFollowsNewOnes()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        ComputeThreeCases(window);
        Control<QAction>(window, "mnuCaseChart")->trigger();
        TfrmCaseChart* chartWindow = window.CaseChartWindow();
        QVERIFY(chartWindow);
        QVERIFY(QTest::qWaitForWindowExposed(chartWindow));
        QCOMPARE(chartWindow->windowTitle(), QStringLiteral("Grafico del caso: ") + kProgramTitle);
        // A window of fixed size has equal minimum and maximum sizes.
        QVERIFY(chartWindow->minimumSize() != chartWindow->maximumSize());  // resizable

        // Finds the patient as the first point of the first scatter series on the plane, so this
        // relies on the patient's series being added before any other scatter series. The chart is
        // asked for anew at each call, because a new case may replace it.
        const auto patientPoint = [&] {
            for (QAbstractSeries* s : chartWindow->Panels()->PlaneChart()->series()) {
                if (auto* scatter = qobject_cast<QScatterSeries*>(s))
                    return scatter->at(0);
            }
            // A point far from any expected one, so that a plane without a scatter series fails
            // the comparison with a readable value.
            return QPointF(99, 99);
        };
        // The third patient: z = (50 - 100) / 15 and (45 - 98) / 12.
        QCOMPARE(patientPoint(), QPointF(-50.0 / 15, -53.0 / 12));
        QChart* plane = chartWindow->Panels()->PlaneChart();
        QCOMPARE(plane->axes(Qt::Horizontal).first()->titleText(), QStringLiteral("Test X (punti z)"));
        QCOMPARE(plane->axes(Qt::Vertical).first()->titleText(), QStringLiteral("Test Y (punti z)"));
        QStringList names;
        for (QAbstractSeries* s : plane->series())
            names << s->name();
        QVERIFY2(names.contains(QStringLiteral("Controlli: ellisse al 95%")), qPrintable(names.join('|')));
        QCOMPARE(chartWindow->Panels()->TaskChartX()->axes(Qt::Horizontal).first()->titleText(),
                 QStringLiteral("Punteggio z (test X)"));

        // A new case while the window is open replaces the picture.
        QStringList lines;
        // No report lines are appended here, so the open chart has to react to the case alone. The
        // expected point is (85 - 100) / 15 = -1 and (60 - 98) / 12, about -3.17.
        window.AddComputedCase(MakeCase({85, 60, "Paziente D"}, TestChoice::Unstandardized,
                                        lines, false));
        QCOMPARE(patientPoint(), QPointF(-1, -38.0 / 12));
        QVERIFY(chartWindow->Panels()->isVisible());
    }

    // With covariates the controls' expected scores for the patient are marked on each task (a
    // line) and on the plane (a point), each with its legend entry; without, nothing is.
    void caseWithCovariatesShowsTheExpectedScores()
    {
        QStringList lines;
        ComputedCase computed =
            MakeCase({80, 95, "Paziente A"}, TestChoice::RevisedStandardized, lines, true);
        // The series are recognised by the start of their name, since the rest of the name on the
        // plane holds the scores.
        const auto named = [](QChart* chart) {
            QList<QAbstractSeries*> found;
            for (QAbstractSeries* s : chart->series()) {
                if (s->name().startsWith(QStringLiteral("Atteso dalle covariate")))
                    found << s;
            }
            return found;
        };
        {
            // The case has no expectation yet, so none of the three charts may hold such a series.
            // The block ends these panels before the case is changed.
            CaseChartPanels plain(computed, ChartTheme::Light);
            QVERIFY(named(plain.TaskChartX()).isEmpty());
            QVERIFY(named(plain.TaskChartY()).isEmpty());
            QVERIFY(named(plain.PlaneChart()).isEmpty());
        }
        // These are raw scores, not z values: the charts have to convert them with the controls'
        // figures, giving (91 - 100) / 15 = -0.6 and (101 - 98) / 12 = 0.25.
        computed.Expected = CovariateExpectation{91, 101};
        CaseChartPanels panels(computed, ChartTheme::Light);
        const double zx = (91.0 - 100) / 15;
        const double zy = (101.0 - 98) / 12;
        // Each task chart is paired with its own z, so an exchange of the two tasks would fail.
        for (const auto& [chart, z] : {std::pair{panels.TaskChartX(), zx},
                                       std::pair{panels.TaskChartY(), zy}}) {
            const QList<QAbstractSeries*> found = named(chart);
            QCOMPARE(found.size(), 1);
            auto* line = qobject_cast<QLineSeries*>(found.first());
            // Two points with the same x make the line vertical at the expected score. The heights
            // are left open.
            QVERIFY(line && line->count() == 2);
            QCOMPARE(line->at(0).x(), z);
            QCOMPARE(line->at(1).x(), z);
            QCOMPARE(line->pen().style(), Qt::DotLine);
            // Asking the legend for the markers of this very series proves that the entry belongs
            // to the line and was not taken from another series.
            const QList<QLegendMarker*> markers = chart->legend()->markers(line);
            QVERIFY(markers.size() == 1 && markers.first()->label() == line->name());
        }
        const QList<QAbstractSeries*> found = named(panels.PlaneChart());
        QCOMPARE(found.size(), 1);
        auto* point = qobject_cast<QScatterSeries*>(found.first());
        QVERIFY(point && point->count() == 1);
        QCOMPARE(point->at(0), QPointF(zx, zy));
        // The numbers are written with the default locale, as the expected text is, so the test
        // holds with a decimal comma or a point.
        QCOMPARE(point->name(), QStringLiteral("Atteso dalle covariate: (%1; %2)")
                                    .arg(QLocale().toString(zx, 'f', 2),
                                         QLocale().toString(zy, 'f', 2)));
        // The patient is still the patient.
        QStringList names;
        for (QAbstractSeries* s : panels.PlaneChart()->series())
            names << s->name();
        // The patient's own entry keeps the observed scores: (80 - 100) / 15 gives -1.33 and (95 -
        // 98) / 12 gives -0.25, not the expected -0.6 and 0.25.
        QVERIFY2(names.contains(QStringLiteral("Paziente: (%1; %2)")
                                    .arg(QLocale().toString(-20.0 / 15, 'f', 2),
                                         QLocale().toString(-3.0 / 12, 'f', 2))),
                 qPrintable(names.join('|')));
    }

    void chartFollowsADarkTheme()
    {
        QStringList lines;
        const ComputedCase computed =
            MakeCase({80, 95, "Paziente A"}, TestChoice::RevisedStandardized, lines, true);
        for (const auto& [theme, dark] : {std::pair{ChartTheme::Light, false},
                                          {ChartTheme::Dark, true}}) {
            CaseChartPanels panels(computed, theme);
            QCOMPARE(panels.PlaneChart()->theme(),
                     dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
            // The lines are drawn light on the dark background and dark on the light one.
            for (QChart* chart : {panels.TaskChartX(), panels.PlaneChart()}) {
                for (QAbstractSeries* s : chart->series()) {
                    // Lightness runs from 0 to 255, so 128 is the middle. The comparison with the
                    // flag checks both themes: above the middle when dark, not above it when
                    // light. Scatter series are passed over by the cast.
                    if (auto* line = qobject_cast<QLineSeries*>(s))
                        QCOMPARE(line->pen().color().lightness() > 128, dark);
                }
            }
        }
    }

    void saveImageWritesPngOrSvgByExtension()
    {
        QTemporaryDir dir;
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        ComputeThreeCases(window);
        Control<QAction>(window, "mnuCaseChart")->trigger();
        TfrmCaseChart* chartWindow = window.CaseChartWindow();
        QVERIFY(QTest::qWaitForWindowExposed(chartWindow));
        auto* save = Control<QPushButton>(*chartWindow, "cmdSaveImage");
        QCOMPARE(save->text(), QStringLiteral("Salva &immagine..."));

        // Three targets for three clicks: a PNG, an SVG whose extension is in capitals and must
        // still be recognised, and a file in a folder that does not exist, so that writing it
        // fails.
        const QString png = dir.filePath(QStringLiteral("caso.png"));
        const QString svg = dir.filePath(QStringLiteral("caso.SVG"));
        const QString missing = dir.filePath(QStringLiteral("manca/caso.png"));
        platform.saveAnswers = {png, svg, missing};
        save->click();
        save->click();
        save->click();

        QFile pngFile(png);
        QVERIFY(pngFile.open(QIODevice::ReadOnly));
        // The eight bytes that begin every PNG file. They show that the content is a PNG, not just
        // the name; the length is given explicitly.
        QVERIFY(pngFile.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
        QFile svgFile(svg);
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QByteArray svgText = svgFile.readAll();
        QVERIFY(svgText.contains("<svg"));
        // The legend can be found as plain text, so the SVG must keep its texts as text and not
        // turn them into shapes.
        QVERIFY(svgText.contains("Controlli: ellisse al 95%"));
        // The next dialog opens in the folder of the last file, with a dated name.
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // The first proposal is a bare name because nothing has been saved yet; the second has the
        // folder of the PNG just written.
        QCOMPARE(platform.saveProposals.at(0), QStringLiteral("grafico-%1.png").arg(day));
        QCOMPARE(platform.saveProposals.at(1), dir.filePath(QStringLiteral("grafico-%1.png").arg(day)));

        // One error for three clicks. Together with the list of files below, it shows that only
        // the save into the absent folder failed and that it left nothing behind.
        QCOMPARE(platform.errors.size(), 1);
        QVERIFY(!QFileInfo::exists(missing));
        // QDir sorts names without regard to case by default, which is why "caso.png" comes before
        // "caso.SVG".
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("caso.png"), QStringLiteral("caso.SVG")}));
    }

    void pdfHoldsTheTextPageByPageThenOnePagePerCase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("risultati.pdf"));
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        ComputeThreeCases(window);
        // A line wider than the page, with no space where pdftotext could lose one.
        QString longLine;
        // Fourteen times ten digits make 140 characters. The repeating pattern also lets a piece
        // of the line be recognised by how it starts.
        for (int i = 0; i < 14; ++i)
            longLine += QStringLiteral("0123456789");
        window.AppendResultLines({longLine});
        // Taken before the export, to show afterwards that exporting leaves the window's text as
        // it was, and to compare with the text read from the PDF.
        const QString text = window.ResultsText();

        platform.saveAnswers = {path};
        Control<QAction>(window, "mnuExportPdf")->trigger();
        QCOMPARE(platform.errors, QStringList());
        QCOMPARE(platform.saveFilters, QStringList{QStringLiteral("*.pdf")});
        QCOMPARE(window.ResultsText(), text);

        const QString info = ToolOutput(QStringLiteral("pdfinfo"), {path});
        const auto field = [&](const QString& name) {
            const auto match =
                QRegularExpression(QStringLiteral("^%1:\\s*(.*)$").arg(name),
                                   QRegularExpression::MultilineOption)
                    .match(info);
            return match.hasMatch() ? match.captured(1).trimmed() : QStringLiteral("<none>");
        };
        QCOMPARE(field(QStringLiteral("Title")), kProgramTitle);
        // An A4 page is 210 mm wide, which is 595 points when the fraction is dropped.
        QVERIFY2(field(QStringLiteral("Page size")).startsWith(QStringLiteral("595")), qPrintable(info));
        const int pageCount = field(QStringLiteral("Pages")).toInt();

        // The final "-" sends the text to standard output. pdftotext ends each page with a form
        // feed, so splitting there gives one part per page, and the empty part after the last form
        // feed is skipped.
        const QStringList pages =
            ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                              QStringLiteral("-")})
                .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), pageCount);
        // The last three pages are those of the three cases; all pages before them hold the text.
        const int textPages = pageCount - 3;
        QVERIFY2(textPages >= 2, qPrintable(QString::number(pageCount)));  // three reports fill more than a page

        const QRegularExpression stamp(
            QStringLiteral("Esportato il \\d\\d/\\d\\d/\\d{4} alle \\d\\d:\\d\\d"));
        QString body;
        for (int n = 1; n <= pageCount; ++n) {
            QString page = pages.at(n - 1);
            // Page numbers count from 1, while the list of pages counts from 0.
            const QString number = QStringLiteral("Pagina %1 di %2").arg(n).arg(pageCount);
            QVERIFY2(page.contains(kProgramTitle), qPrintable(page));
            QVERIFY2(page.contains(stamp), qPrintable(page));
            QVERIFY2(page.contains(number), qPrintable(page));
            if (n <= textPages) {
                // The header and the foot once; the report's own title lines stay.
                page.remove(page.indexOf(kProgramTitle), kProgramTitle.size());
                page.remove(stamp);
                // The checks above return from the test when a text is absent, so indexOf has
                // found a position by the time it is used here. Only the first occurrence is
                // removed.
                page.remove(page.indexOf(number), number.size());
                body += page;
            }
        }
        // Every character of the text, in order, and nothing else (pdftotext does not keep runs
        // of spaces, so they are left out of the comparison).
        QCOMPARE(WithoutSpaces(body), WithoutSpaces(text));
        // The long line is cut where the page ends and goes on on the next line.
        const QStringList lastTextPage = pages.at(textPages - 1).split(QLatin1Char('\n'));
        // Looks for the first piece of the long line: more than 40 characters that match its
        // beginning. The minimum length keeps empty and short lines, which could also match, from
        // being taken for it.
        const auto cut = std::find_if(lastTextPage.begin(), lastTextPage.end(), [&](const QString& l) {
            return l.size() > 40 && longLine.startsWith(l);
        });
        // The line after the cut is read below, so it has to exist on the same page.
        QVERIFY(cut != lastTextPage.end() && cut + 1 != lastTextPage.end());
        QVERIFY(cut->size() < longLine.size());
        // The two pieces joined must give all 140 digits: none lost or repeated at the cut, and no
        // third piece. A first piece of 90 digits, for example, would need a second of 50.
        QCOMPARE(*cut + *(cut + 1), longLine);

        // One page per case, captioned with its note, in the order computed, each with its
        // picture; the text pages have none.
        const char* notes[] = {"Paziente A, prima visita", "Paziente B", "Paziente C, controllo"};
        // With two text pages, the cases are at indexes 2, 3 and 4 of the list, which are pages 3,
        // 4 and 5.
        for (int k = 0; k < 3; ++k) {
            const QString page = pages.at(textPages + k);
            QVERIFY2(page.contains(QString::fromUtf8(notes[k])), qPrintable(page));
        }
        QList<int> imagePages;
        const QStringList images =
            ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(QLatin1Char('\n'));
        // The first two rows of the pdfimages list are its headings. Of the others, the first
        // column is the page and the third the type; only "image" rows count, so a transparency
        // mask listed beside a picture is not taken for a second one. The empty last row has too
        // few columns.
        for (const QString& row : images.mid(2)) {
            const QStringList columns = row.simplified().split(QLatin1Char(' '));
            if (columns.size() > 3 && columns.at(2) == QLatin1String("image"))
                imagePages << columns.at(0).toInt();
        }
        // Comparing the whole list requires exactly one picture on each case page and none on a
        // text page.
        QCOMPARE(imagePages, (QList<int>{textPages + 1, textPages + 2, textPages + 3}));
    }

    void failedPdfWriteShowsTheErrorAndKeepsTheText()
    {
        QTemporaryDir dir;
        // The folder "manca" is never created, so the file cannot be opened for writing.
        const QString path = dir.filePath(QStringLiteral("manca/risultati.pdf"));
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        ComputeThreeCases(window);
        const QString text = window.ResultsText();
        platform.saveAnswers = {path};
        Control<QAction>(window, "mnuExportPdf")->trigger();
        QCOMPARE(platform.errors.size(), 1);
        // The message shown to the user has to be a complete sentence, ending with a full stop.
        QVERIFY(platform.errors.first().endsWith(QLatin1Char('.')));
        QCOMPARE(window.ResultsText(), text);
        QVERIFY(!QFileInfo::exists(path));
    }

    void cancelledPdfExportWritesNothing()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        // An answer without a value stands for a dialog the user cancelled. The dialog is still
        // proposed a dated name, and cancelling must not be reported as an error.
        platform.saveAnswers = {std::nullopt};
        Control<QAction>(window, "mnuExportPdf")->trigger();
        QCOMPARE(platform.saveProposals,
                 QStringList{QStringLiteral("risultati-%1.pdf")
                                 .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))});
        QCOMPARE(platform.errors, QStringList());
    }

    // The z axes of the three pictures tick at whole multiples of 1, 2 or 5 (times a power of
    // ten) from zero, and each label is its tick's exact value: a reader never takes a tick at
    // -2.67 for -3.
    void axesTickAtEvenSteps()
    {
        QStringList lines;
        // The second patient lies far out, at (20 - 100) / 15 = -5.33 and (150 - 98) / 12 = 4.33,
        // so the axes are tried over a wide range as well as near the controls.
        for (const Patient patient : {Patient{80, 95, "A"}, Patient{20, 150, "lontano"}}) {
            const ComputedCase computed =
                MakeCase(patient, TestChoice::RevisedStandardized, lines, true);
            CaseChartPanels panels(computed, ChartTheme::Light);
            for (QChart* chart : {panels.TaskChartX(), panels.TaskChartY(), panels.PlaneChart()}) {
                for (QAbstractAxis* abstract : chart->axes()) {
                    auto* axis = qobject_cast<QValueAxis*>(abstract);
                    QVERIFY(axis);
                    // With dynamic ticks, Qt places them at the anchor plus whole multiples of the
                    // interval. An anchor of 0 therefore puts every tick on a multiple of the
                    // step, whatever the ends of the axis are.
                    QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
                    QCOMPARE(axis->tickAnchor(), 0.0);
                    const double step = axis->tickInterval();
                    // Divides the step by its power of ten, leaving a number from 1 up to 10. A
                    // step of 0.5 has the power 0.1 and gives 5; a step of 2 gives 2. The
                    // tolerance below allows for rounding in the logarithm and the power.
                    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
                    QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9
                                 || std::abs(mantissa - 5) < 1e-9,
                             qPrintable(QString::number(step)));
                    const double span = axis->max() - axis->min();
                    // Keeps the axis readable: the range spans at least two steps and at most
                    // eight.
                    QVERIFY(span / step >= 2 && span / step <= 8);
                    // Every tick's label reads back as the tick's value.
                    for (double tick = std::ceil(axis->min() / step) * step; tick <= axis->max();
                         tick += step) {
                        // Writes the tick with the axis's own printf format and reads it back.
                        // With a step of 0.5, a format without decimals would turn 2.5 into a
                        // whole number, half a unit off, far beyond the permitted millionth of a
                        // step.
                        const QString label = QString::asprintf(
                            axis->labelFormat().toLatin1().constData(), tick);
                        QVERIFY2(std::abs(label.toDouble() - tick) < step * 1e-6,
                                 qPrintable(label + " for " + QString::number(tick)));
                    }
                }
            }
        }
    }

    void placeBesideTheResultsWindow_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1920, 1080);
        // The anchor ends at 100 + 800 = 900 and a gap of 8 gives 908; the chart's 900 pixels then
        // end at 1808, within the 1920 of the screen.
        QTest::newRow("room on the right") << QRect(100, 100, 800, 600) << QPoint(908, 100);
        // On the right the chart would start at 1808 and run off the screen. On the left, 1000 - 8
        // - 900 = 92 still fits.
        QTest::newRow("room only on the left") << QRect(1000, 50, 800, 600) << QPoint(92, 50);
        // Neither side has room: the right would end at 2208 and the left would start at -408. The
        // top moves as well, since 400 + 780 passes the screen's 1080, and 1080 - 780 = 300.
        QTest::newRow("no room: over its right part, on the screen")
            << QRect(500, 400, 800, 600) << QPoint(766, 300);
    }

    void placeBesideTheResultsWindow()
    {
        QFETCH(QRect, anchor);
        QFETCH(QPoint, expected);
        QCOMPARE(PlaceBeside(anchor, QSize(900, 780), QRect(0, 0, 1920, 1080)), expected);
    }

    void chartWindowOpensBesideAndClosesWithEscapeOrCtrlW()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        ComputeThreeCases(window);
        // The results window has to be on the screen first, because the chart's place is worked
        // out from its frame.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The second round opens the chart again after Escape has closed it, so reopening is
        // tested along with Ctrl+W.
        for (const QKeySequence& keys :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            Control<QAction>(window, "mnuCaseChart")->trigger();
            TfrmCaseChart* chartWindow = window.CaseChartWindow();
            QVERIFY(QTest::qWaitForWindowExposed(chartWindow));
            // Activation comes from the window system and may take a moment, so the test waits for
            // it before sending keys.
            QTRY_COMPARE(QApplication::activeWindow(), chartWindow);
            const QRect available = chartWindow->screen()->availableGeometry();
            // The expected place is computed with the chart's actual size and screen, not fixed
            // numbers, so the check holds on a screen of any size.
            QCOMPARE(chartWindow->pos(),
                     PlaceBeside(window.frameGeometry(), chartWindow->size(), available));
            QTest::keySequence(chartWindow, keys);
            QVERIFY2(!chartWindow->isVisible(), qPrintable(keys.toString()));
        }
        // The keys close only the chart; the results window behind it stays open through both
        // rounds.
        QVERIFY(window.isVisible());
    }
};

// Supplies the main function, with a QApplication, that runs the private slots. The .moc file has
// to be included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestCaseChart)
#include "tst_case_chart.moc"
