// The manual: the HTML built into the program (":/help/manuale.html" in Italian,
// ":/help/manual.html" in English, with the same sections), shown in a window of its own, one per
// program window, opened at a section, in the interface's language. Its worked example shows the
// report the analysis produces at that moment for the example worksheet, so it is never out of
// date.
#pragma once

#include <QString>
#include <QWidget>

#include "ui/interface_language.h"

class QTextBrowser;

namespace peltaro {

// The resources that hold the manual, in Italian and in English.
inline constexpr char kManualResource[] = ":/help/manuale.html";
inline constexpr char kEnglishManualResource[] = ":/help/manual.html";

class ManualWindow final : public QWidget {
    Q_OBJECT

public:
    explicit ManualWindow(QWidget* parent = nullptr);

    // Opens the manual of `window` (made on first use) at `anchor`, or at its top when the
    // anchor is empty, without blocking the window.
    static ManualWindow* OpenFor(QWidget* window, const QString& anchor = QString());

    void ShowSection(const QString& anchor);
    // The section the view was last asked for.
    QString Section() const { return section_; }
    QTextBrowser* Browser() const { return browser_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // The title and the manual in the interface's language, at the section shown before.
    void LoadManual();

    QTextBrowser* browser_ = nullptr;
    QString section_;
};

// The manual's HTML as it is built into the program (and installed), in `language`.
QString ManualHtml(InterfaceLanguage language = CurrentInterfaceLanguage());

// The report of the manual's worked example (100 15 98 12 0.6 20 80 95, the revised
// standardized test), as the analysis produces it with `decimalSeparator`, in the interface's
// language.
QString ManualExampleReport(char decimalSeparator);

}  // namespace peltaro
