// The "?" menu that both windows carry: "Informazioni su PELTARO..." opens the About box of the
// window, without blocking it.
#pragma once

class QMenu;
class QWidget;

namespace peltaro {

// The menu (titled "&?") of `window`, owned by it.
QMenu* MakeHelpMenu(QWidget* window);

}  // namespace peltaro
