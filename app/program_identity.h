// What the desktop knows of the program: its name (which also names the user's data folder),
// its version, its desktop entry and its window icon.
#pragma once

namespace peltaro {

// The name of the desktop entry (and of the icon in the icon theme), without ".desktop".
inline constexpr char DesktopEntryName[] = "org.peltaro.Peltaro";

// Sets the application's name and version; with a GUI application also the desktop file name
// and the window icon (from the icon theme when installed, else the icon built into the program).
void SetProgramIdentity();

}  // namespace peltaro
