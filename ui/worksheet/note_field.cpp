/*
 * Keeps a plain text field within its character limit and reports its text split into lines as
 * wrapped on screen. Each change of the document passes through the length check, which deletes
 * the surplus at once. Focus and key events are signalled first and then handed to the base class,
 * so slots run before the field's own handling.
 */
#include "ui/worksheet/note_field.h"

#include <algorithm>
#include <cmath>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace peltaro {

namespace {

bool ByTheUser(const QFocusEvent* event)
{
    return event->reason() != Qt::ActiveWindowFocusReason
        && event->reason() != Qt::PopupFocusReason;
}

}  // namespace

NoteField::NoteField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int charsAdded) { LimitLength(position, charsAdded); });
}

QStringList NoteField::DisplayedLines() const
{
    QStringList lines;
    const QTextDocument* doc = document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (!block.next().isValid() && text.isEmpty())
            break;  // the empty line after a final line break (or an empty field)
        // A block not yet laid out has no lines to count, so its layout is forced first.
        if (layout)
            layout->ensureBlockLayout(block);
        const QTextLayout* textLayout = block.layout();
        // Without layout lines the whole block counts as one line.
        if (!textLayout || textLayout->lineCount() == 0) {
            lines.append(text);
            continue;
        }
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            lines.append(text.mid(line.textStart(), line.textLength()));
        }
    }
    return lines;
}

// The worksheet hears of each event before the field handles it.
void NoteField::focusInEvent(QFocusEvent* event)
{
    if (ByTheUser(event))
        emit entered();
    QPlainTextEdit::focusInEvent(event);
}

void NoteField::focusOutEvent(QFocusEvent* event)
{
    if (ByTheUser(event))
        emit exited();
    QPlainTextEdit::focusOutEvent(event);
}

void NoteField::keyReleaseEvent(QKeyEvent* event)
{
    // The event is passed by pointer and lives only during delivery, so slots must be connected
    // directly, not queued.
    emit keyReleased(event);
    QPlainTextEdit::keyReleaseEvent(event);
}

void NoteField::SetHeight(int height)
{
    // A new scale takes effect only here, at the next expand or collapse; at 1.5 the collapsed 25
    // becomes 38.
    resize(width(), static_cast<int>(std::lround(height * heightScale_)));
    raise();  // grows over the controls below, never under them
}

void NoteField::LimitLength(int position, int charsAdded)
{
    // Removing text below fires contentsChange again and re-enters this method.
    if (limiting_)
        return;
    QTextDocument* doc = document();
    const int length = doc->characterCount() - 1;  // without the closing separator
    const int excess = length - MaxLength;
    if (excess <= 0)
        return;
    // Drop the end of what was just added; what stood there before stays.
    const int end = std::min(position + charsAdded, length);
    // With 248 characters, pasting 5 at position 10 gives excess 3 and end 15, so 12 to 15 is
    // removed and two pasted characters remain.
    const int start = std::max(position, end - excess);
    limiting_ = true;
    QTextCursor cursor(doc);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    limiting_ = false;
}

}  // namespace peltaro
