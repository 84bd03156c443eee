/*
 * A plain text window that stays hidden until ShowResultsWindow is called. Appended lines go to
 * the end of one document, while a separate counter answers ResultsLineCount.
 */
#include "app/placeholder_results_window.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace peltaro {

// Qt::Window keeps this a top-level window even when a parent is given.
PlaceholderResultsWindow::PlaceholderResultsWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("placeholderResults"));
    resize(800, 600);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("placeholderResultsText"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    text_->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
}

void PlaceholderResultsWindow::ShowResultsWindow()
{
    show();
    raise();
    activateWindow();
}

void PlaceholderResultsWindow::SetResultsCaption(const QString& caption)
{
    setWindowTitle(caption);
}

int PlaceholderResultsWindow::ResultsLineCount() const { return lineCount_; }

void PlaceholderResultsWindow::AppendResultLines(const QStringList& lines)
{
    // Read-only blocks the user's typing, not edits made through a cursor on the document.
    QTextCursor cursor(text_->document());
    cursor.movePosition(QTextCursor::End);
    for (const QString& line : lines)
        cursor.insertText(line + QLatin1Char('\n'));
    // Counts list entries, not text blocks: three lines give 3, although the final newline leaves
    // an empty fourth block.
    lineCount_ += static_cast<int>(lines.size());
}

}  // namespace peltaro
