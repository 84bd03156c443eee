// The one seam between the windows and everything modal or physical: message boxes, the save
// dialog, the beep, the printer and ending the program. Production uses QtPlatform; tests hand
// the windows a fake that records the calls and answers from a queue.
#pragma once

#include <optional>

#include <QFont>
#include <QString>

class QWidget;

namespace peltaro {

// Text for the printer: `text` in `font`, every page under the heading's title and date line
// with "Pagina n di m" at its foot (bare pages when the heading is empty).
struct PrintedText {
    QString text;
    QFont font;
    QString title;
    QString dateLine;
};

class Platform {
public:
    virtual ~Platform() = default;
    // Modal warning box: the text, a warning icon and one OK button.
    virtual void warn(QWidget* parent, const QString& text) = 0;
    // The application's error box: the failure's text followed by a full stop, an error icon,
    // one OK button and the program's name as title. `text` comes without the full stop.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // Modal question box with a question icon and Yes / No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& text) = 0;
    // Modal question box with a question icon and Yes / No / Cancel (Escape and the close box
    // answer Cancel).
    enum class Answer { Yes, No, Cancel };
    virtual Answer askYesNoCancel(QWidget* parent, const QString& text) = 0;
    // Modal save dialog proposing `proposal` (a file name, possibly with its folder), with the
    // name filter `filter`, asking before an existing file is overwritten. No extension is
    // added. Empty when the user cancels.
    virtual std::optional<QString> saveFileName(QWidget* parent, const QString& proposal,
                                                const QString& filter) = 0;
    // Modal open dialog in `folder`, with the name filter `filter`, for an existing file. Empty
    // when the user cancels.
    virtual std::optional<QString> openFileName(QWidget* parent, const QString& folder,
                                                const QString& filter) = 0;
    // Modal question box with a question icon and two buttons: `action`, which carries out the
    // command the text asks about, and "Annulla", the default (Escape and the close box answer
    // it). True for `action`.
    virtual bool confirm(QWidget* parent, const QString& text, const QString& action) = 0;
    virtual void beep() = 0;
    // Prints the text on the default printer, without a dialog. Throws std::runtime_error with
    // the failure's text when printing is impossible.
    virtual void printText(const PrintedText& job) = 0;
    // Shows the system's print dialog and, when the user confirms it, prints the text on the
    // printer and with the settings chosen there. False when the user cancels. Throws
    // std::runtime_error with the failure's text when printing fails.
    virtual bool printTextWithDialog(QWidget* parent, const PrintedText& job) = 0;
    // Ends the program: the message loop ends and the windows close.
    virtual void quit() = 0;
};

// Runs one command of a window. An exception that escapes it (a file, printer or library error)
// ends the command and is shown in the error box; nothing crosses the event loop.
template <typename Command>
void RunCommand(QWidget* parent, Platform& platform, Command&& command);

}  // namespace peltaro

#include "ui/run_command.h"
