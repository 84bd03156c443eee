// The two windows at the desktop's font size: at the usual size they look as they were drawn;
// at a 16-point desktop font the worksheet grows with its text, the report follows, and no
// caption of either window is cut.
#include <QTest>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "tests/support/fake_platform.h"
#include "ui/desktop_font.h"
#include "ui/results/TemplateResults.h"
#include "ui/results/case_chart_window.h"
#include "ui/worksheet/TemplateForm.h"

using peltaro::TfrmTemplate;
using peltaro::TfrmTemplateResults;
using peltaro::testing::FakePlatform;

namespace {

// The application's font for the life of one test.
class DesktopFont {
public:
    explicit DesktopFont(qreal points) : saved_(QApplication::font())
    {
        QFont font = saved_;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(saved_); }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont saved_;
};

int PixelSize(const QWidget* widget) { return QFontInfo(widget->font()).pixelSize(); }

QString Describe(const QWidget* widget)
{
    return QStringLiteral("%1 (%2): size hint %3x%4 in %5x%6")
        .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()))
        .arg(widget->sizeHint().width())
        .arg(widget->sizeHint().height())
        .arg(widget->width())
        .arg(widget->height());
}

// Every caption the window shows, or a button it shows at times (an "Annulla" offered after a
// clear), has the room its size hint asks, lies inside the window, and is written no smaller
// than `minimumPixels`. An input needs its height; its width is for six characters.
void CheckCaptionsFit(QWidget& window, int minimumPixels, int expectedCount)
{
    int checked = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const bool caption = qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)
                             || qobject_cast<QGroupBox*>(widget);
        const bool input = qobject_cast<QLineEdit*>(widget);
        if (!caption && !input)
            continue;
        const bool offered =
            qobject_cast<QPushButton*>(widget) && widget->focusPolicy() != Qt::NoFocus;
        if (!widget->isVisibleTo(&window) && !offered)
            continue;
        ++checked;
        const QSize hint = widget->sizeHint();
        QVERIFY2((input || hint.width() <= widget->width()) && hint.height() <= widget->height(),
                 qPrintable(Describe(widget)));
        const QRect placed(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        QVERIFY2(window.rect().contains(placed), qPrintable(Describe(widget)));
        QVERIFY2(PixelSize(widget) >= minimumPixels,
                 qPrintable(Describe(widget) + QStringLiteral(", %1 px").arg(PixelSize(widget))));
    }
    QCOMPARE(checked, expectedCount);
}

}  // namespace

class TestDesktopFont : public QObject {
    Q_OBJECT

public:
    // The tests run on an offscreen screen of a desktop's size (the default one is 800 x 600),
    // so that a window's growth is not cut by the screen. QTest calls this before the
    // application exists; the screen's description stays until the program ends.
    static void initMain()
    {
        static QTemporaryDir folder;
        const QString config = folder.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920,
                              "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   < 0)
            qFatal("cannot write the screen's description %s", qPrintable(config));
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    }

private slots:
    // The desktop's usual font (9 points here, 12 pixels) changes nothing.
    void usualFontKeepsTheDrawnSizes()
    {
        QVERIFY(peltaro::DesktopFontPixelSize() <= 13);
        QTemporaryDir folder;
        FakePlatform platform;
        TfrmTemplateResults results(platform);
        TfrmTemplate worksheet(platform, results, '.', folder.path());
        QCOMPARE(worksheet.size(), QSize(792, 573));
        QCOMPARE(worksheet.findChild<QLineEdit*>(QStringLiteral("txtInput1"))->geometry(),
                 QRect(124 + 441 + 10, 72, 56, 24));
        QCOMPARE(worksheet.findChild<QPushButton*>(QStringLiteral("cmdCompute"))->font().pixelSize(),
                 13);
        QCOMPARE(worksheet.findChild<QPlainTextEdit*>(QStringLiteral("memoComments"))->height(), 25);
        results.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        QCOMPARE(results.centralWidget()->size(), QSize(792, 554));
        QCOMPARE(results.findChild<QPlainTextEdit*>(QStringLiteral("memoResults"))->font().pixelSize(),
                 12);
    }

    // A 16-point desktop font (21 pixels): the worksheet grows by 21/13 with its fonts, every
    // caption keeps its room, and the report is written at least at the desktop's size.
    void largeFontGrowsTheWorksheetAndClipsNothing()
    {
        const DesktopFont large(16);
        const int desktopPixels = qRound(peltaro::DesktopFontPixelSize());
        QCOMPARE(desktopPixels, 21);
        QTemporaryDir folder;
        FakePlatform platform;
        TfrmTemplateResults results(platform);
        TfrmTemplate worksheet(platform, results, '.', folder.path());
        worksheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&worksheet));
        QCOMPARE(worksheet.size(), QSize(qRound(792 * 21 / 13.0), qRound(573 * 21 / 13.0)));
        // 24 of the inputs' rows, buttons and choice of test, "Potenza...", the "?" menu's
        // button, "Campioni di controllo", and 8 of the method's column ("Covariate..." and its
        // count among them).
        CheckCaptionsFit(worksheet, desktopPixels, 35);

        // The note field grows over its neighbours by the same factor.
        auto* note = worksheet.findChild<QPlainTextEdit*>(QStringLiteral("memoComments"));
        QCOMPARE(note->height(), qRound(25 * 21 / 13.0));
        QVERIFY(PixelSize(note) >= desktopPixels);

        // The results window: its report at the desktop's size at least, every button whole
        // with "Annulla" offered after a clear, and the report area growing with the window.
        results.AppendResultLines({QStringLiteral("Un rapporto")});
        results.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        QTest::mouseClick(results.findChild<QPushButton*>(QStringLiteral("cmdClearResults")),
                          Qt::LeftButton);
        QVERIFY(results.findChild<QPushButton*>(QStringLiteral("cmdUndoClear"))->isVisible());
        auto* report = results.findChild<QPlainTextEdit*>(QStringLiteral("memoResults"));
        QVERIFY(PixelSize(report) >= desktopPixels);
        CheckCaptionsFit(results, 0, 5);  // the buttons are in the desktop's own font
        const QSize before = report->size();
        results.resize(results.size() + QSize(120, 90));
        QTRY_COMPARE(report->size(), before + QSize(120, 90));
    }

    // The chart's texts are in the desktop's font: its window, drawn at 900 x 760 for 12-pixel
    // text, opens larger alike (21/12) within the screen, so that its legends keep their room.
    void largeFontGrowsTheChartWindowWithinTheScreen()
    {
        {
            FakePlatform platform;
            peltaro::TfrmCaseChart chart(platform, QStringLiteral("PELTARO"));
            QCOMPARE(chart.size(), QSize(900, 760));
        }
        const DesktopFont large(16);
        FakePlatform platform;
        peltaro::TfrmCaseChart chart(platform, QStringLiteral("PELTARO"));
        const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
        QCOMPARE(available, QSize(1920, 1200));
        QCOMPARE(chart.size(), QSize(qRound(900 * 21 / 12.0), 1200));
        QCOMPARE(chart.minimumSize(), QSize(qRound(560 * 21 / 12.0), qRound(480 * 21 / 12.0)));
    }
};

QTEST_MAIN(TestDesktopFont)
#include "tst_desktop_font.moc"
