// The comma that Italian users type as the decimal point becomes the point that the input
// grammar reads, in every number field of the windows: typed, pasted or dropped.
#pragma once

class QLineEdit;

namespace peltaro {

// Replaces every comma of the edit's text by a point, through a selection, so that Ctrl+Z takes
// the change back in one step; the cursor stays where it was. Nothing happens without a comma.
void ConvertCommas(QLineEdit* edit);

// Inserts the clipboard's text with its commas as points, as one edit.
void PasteWithPoints(QLineEdit* edit);

// Applies ConvertCommas after every edit by the user (typing, a paste by the mouse, a drop).
void FollowCommaRule(QLineEdit* edit);

}  // namespace peltaro
