// The help of both windows: the "?" menu ("Manuale" on F1, "Che cos'è?" on Shift+F1,
// "Informazioni su PELTARO..." and the choice "Lingua / Language"), the tooltips of the inputs
// and buttons, and the inputs' link to their section of the manual.
#pragma once

class QMenu;
class QString;
class QWidget;

namespace peltaro {

// The menu (titled "&?") of `window`, owned by it. Its keys work anywhere in the window, the
// menu open or not: F1 opens the manual; Shift+F1 opens it at the section of the control that
// has the focus when it has one, and otherwise enters "What's this" mode, in which a click on
// such a control opens the manual at its section.
QMenu* MakeHelpMenu(QWidget* window);

// Links `control` to the manual's section `anchor`: "What's this" on it opens the manual there.
void LinkToManual(QWidget* control, const QString& anchor);

// The tooltips and manual links of the worksheet's inputs and buttons, found by their names.
void AddWorksheetHelp(QWidget* worksheet);
// The tooltips of the results window's buttons.
void AddResultsHelp(QWidget* results);

}  // namespace peltaro
