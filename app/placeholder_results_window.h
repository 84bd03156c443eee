// PLACEHOLDER results window: a hidden window with a read-only text area that receives the
// reports, so that the program runs end to end until the real results window (with saving,
// printing, clearing and the way back to the worksheet) takes its place in ProgramWindows.
#pragma once

#include <QWidget>

#include "ui/results_window_port.h"

class QPlainTextEdit;

namespace peltaro {

class PlaceholderResultsWindow final : public QWidget, public ResultsWindowPort {
    Q_OBJECT

public:
    explicit PlaceholderResultsWindow(QWidget* parent = nullptr);

    void ShowResultsWindow() override;
    void SetResultsCaption(const QString& caption) override;
    int ResultsLineCount() const override;
    void AppendResultLines(const QStringList& lines) override;

private:
    QPlainTextEdit* text_ = nullptr;
    int lineCount_ = 0;
};

}  // namespace peltaro
