// The user's settings of the window program (choices kept between sessions, never the control
// data, which have their own file): a file of keys and values in the user's configuration folder,
// by default ~/.config/peltaro_it/peltaro_it.conf.
#pragma once

#include <memory>

#include <QSettings>

namespace peltaro {

// A settings object on the user's file. Written values reach the file when it is destroyed.
std::unique_ptr<QSettings> UserSettings();

}  // namespace peltaro
