/*
 * Rewrites commas as points in a line edit's text, either after each user edit or on the way in
 * from the clipboard.
 */
#include "ui/comma_rule.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace peltaro {

void ConvertCommas(QLineEdit* edit)
{
    const QString text = edit->text();
    if (!text.contains(QLatin1Char(',')))
        return;
    QString converted = text;
    converted.replace(QLatin1Char(','), QLatin1Char('.'));
    // Read before the selection moves it; still valid afterwards because one character replaces
    // one, as in "1,5" to "1.5".
    const int cursor = edit->cursorPosition();
    edit->setSelection(0, int(text.size()));  // one undo step
    edit->insert(converted);
    edit->setCursorPosition(cursor);
}

void PasteWithPoints(QLineEdit* edit)
{
    QString pasted = QGuiApplication::clipboard()->text();
    pasted.replace(QLatin1Char(','), QLatin1Char('.'));
    edit->insert(pasted);
}

void FollowCommaRule(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { ConvertCommas(edit); });
}

}  // namespace peltaro
