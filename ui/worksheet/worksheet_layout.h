// How the worksheet looks: its geometry in pixels of the 792 x 573 client area, its fonts, the
// helpers that make its panels, labels and buttons, and the paragraph of its description.
// TfrmTemplate::BuildControls (worksheet_layout.cpp) puts the controls in place with them.
#pragma once

#include <QFont>
#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace peltaro::worksheet_layout {

// Top to bottom: description, note row, test choice and the eight input rows, button row.
inline constexpr int ClientWidth = 792;
inline constexpr int ClientHeight = 573;
inline constexpr int Margin = 12;
inline constexpr int InnerWidth = ClientWidth - 2 * Margin;  // 768
inline constexpr int DescriptionTop = 8;
inline constexpr int DescriptionHeight = 94;
inline constexpr int NoteTop = 110;
inline constexpr int NotePanelWidth = 80;
inline constexpr int Panel1Top = 143;
inline constexpr int Panel1Height = 334;
inline constexpr int RowsLeft = 124;  // x of the labels inside Panel1
inline constexpr int LabelWidth = 441;
inline constexpr int EditGap = 10;
inline constexpr int EditWidth = 56;
inline constexpr int RowHeight = 24;
inline constexpr int FirstRowTop = 72;
inline constexpr int RowPitch = 32;
inline constexpr int ButtonPanelTop = Panel1Top + Panel1Height + 8;
inline constexpr int ButtonPanelHeight = ClientHeight - ButtonPanelTop - 8;
inline constexpr int ButtonWidth = 130;
inline constexpr int ButtonHeight = 34;
inline constexpr int ButtonGap = 20;
inline constexpr int UndoButtonWidth = 100;  // "Annulla", right of "Esci"
inline constexpr int HelpMenuButtonWidth = 80;  // "?" and its menu mark, at the row's right end
inline constexpr int NoticeGap = 6;  // between an input and the notice beside it

// A description longer than this gets a vertical scroll bar.
inline constexpr int DescriptionScrollLimit = 550;

// The paragraph at the top of the worksheet (the source text of its translations).
extern const char* const DescriptionText;

QFont FormFont();
QFont BoldFont();
QFrame* MakePanel(QWidget* parent, const char* name, QFrame::Shadow shadow);
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
// A control of the dormant modes: hidden and never reachable with the keyboard.
void MakeDormant(QWidget* widget);
// The object name of input k; the eighth is spelled with a lower-case i.
QString InputName(int k);

}  // namespace peltaro::worksheet_layout
