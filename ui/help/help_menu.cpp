#include "ui/help/help_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "ui/help/about_box.h"

namespace peltaro {

QMenu* MakeHelpMenu(QWidget* window)
{
    auto* menu = new QMenu(QCoreApplication::translate("HelpMenu", "&?"), window);
    menu->setObjectName(QStringLiteral("mnuHelp"));
    QAction* about =
        menu->addAction(QCoreApplication::translate("HelpMenu", "&Informazioni su PELTARO..."));
    about->setObjectName(QStringLiteral("mnuAbout"));
    QObject::connect(about, &QAction::triggered, window, [window] { AboutBox::ShowFor(window); });
    return menu;
}

}  // namespace peltaro
