/*
 * Shows the built-in manual in a window and fills its worked example with a report computed on the
 * spot. OpenFor finds or makes the manual of a program window and sends it to a section.
 * LoadManual reads the HTML of the current language, puts the output of a real analysis run into
 * the example and hands the page to the browser. A language change loads the page again and goes
 * back to the section kept in section_.
 */
#include "ui/help/manual_window.h"

#include <array>
#include <string>
#include <vector>

#include <QFile>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "analysis/compute_request.h"
#include "analysis/locale_separator.h"
#include "analysis/run_analysis.h"

// The manual's resource lives in this static library: registering it here links it in.
static void InitManualResource()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside peltaro;
    // the static local makes the registration run once.
    static const bool registered = [] {
        Q_INIT_RESOURCE(manual);
        return true;
    }();
    (void)registered;
}

namespace peltaro {

namespace {

// Collects the lines of a run that shows nothing and saves nothing.
class ManualExampleHost final : public RunHost {
public:
    void FocusInput(int) override {}
    void SaveCurrentData(const std::array<std::string, kInputSlots>&) override {}
    void ShowResults(const std::string&) override {}
    int ResultsLineCount() override { return static_cast<int>(lines.size()); }
    void AppendResultLines(const std::vector<std::string>& appended) override
    {
        lines.insert(lines.end(), appended.begin(), appended.end());
    }
    void CaseComputed(const ComputedCase&) override {}
    // Warnings join the report's lines, so a refused example would show its warning in the manual.
    void ShowWarning(const std::string& text) override { lines.push_back(text); }
    void Beep() override {}

    std::vector<std::string> lines;
};

// Where the example's report goes in the manual's HTML: the contents of the <pre> that holds
// the anchor "rapporto-esempio".
constexpr char kExampleMarker[] = "<a name=\"rapporto-esempio\"></a>";

}  // namespace

QString ManualHtml(InterfaceLanguage language)
{
    InitManualResource();
    QFile file{QLatin1String(language == InterfaceLanguage::English ? kEnglishManualResource
                                                                    : kManualResource)};
    // A resource that does not open gives an empty string, in which LoadManual finds no marker.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString ManualExampleReport(char decimalSeparator)
{
    // Written with a point whatever `decimalSeparator` is; the separator only goes into the
    // request.
    const std::array<std::string, kInputSlots> texts = {"100", "15", "98", "12",
                                                        "0.6", "20", "80", "95"};
    ManualExampleHost host;
    ComputeRequest request =
        MakeComputeRequest(texts, {}, TestChoice::RevisedStandardized, decimalSeparator);
    request.language = InterfaceReportLanguage();  // the report in the manual's language
    RunAnalysis(request, host);
    QStringList lines;
    for (const std::string& line : host.lines)
        lines.append(QString::fromStdString(line));
    return lines.join(QLatin1Char('\n'));
}

ManualWindow::ManualWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmManual"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("manualBrowser"));
    browser_->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    LoadManual();
    resize(760, 640);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
}

void ManualWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        LoadManual();
        // setHtml starts the new page at its top, so the last section is looked up again by its
        // anchor.
        if (!section_.isEmpty())
            ShowSection(section_);
    }
}

void ManualWindow::LoadManual()
{
    setWindowTitle(tr("PELTARO_it: manuale"));
    QString html = ManualHtml();
    // The worked example's report, computed now, in place of the note that stands there in the
    // installed file.
    const qsizetype marker = html.indexOf(QLatin1String(kExampleMarker));
    // The search starts at the marker, so an earlier </pre> is not taken; if either is missing,
    // the HTML stays as read.
    const qsizetype end = marker < 0 ? -1 : html.indexOf(QLatin1String("</pre>"), marker);
    if (end >= 0) {
        // sizeof counts the closing zero: 32 - 1 = 31 characters, so the text starts right after
        // the anchor and the anchor survives.
        const qsizetype start = marker + qsizetype(sizeof kExampleMarker - 1);
        html.replace(start, end - start, ManualExampleReport(LocaleDecimalSeparator()).toHtmlEscaped());
    }
    browser_->setHtml(html);
}

ManualWindow* ManualWindow::OpenFor(QWidget* window, const QString& anchor)
{
    QWidget* owner = window->window();
    // Closing the manual only hides it, so it is found here again; the search stays among the
    // direct children of the top-level window.
    auto* manual = owner->findChild<ManualWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!manual)
        manual = new ManualWindow(owner);
    manual->show();
    manual->raise();
    manual->activateWindow();
    manual->ShowSection(anchor);
    return manual;
}

void ManualWindow::ShowSection(const QString& anchor)
{
    section_ = anchor.isEmpty() ? QStringLiteral("inizio") : anchor;
    browser_->scrollToAnchor(section_);
}

}  // namespace peltaro
