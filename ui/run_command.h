// Implementation of RunCommand, kept apart so platform.h reads as the interface.
#pragma once

#include <exception>
#include <utility>

#include <QString>

namespace peltaro {

template <typename Command>
void RunCommand(QWidget* parent, Platform& platform, Command&& command)
{
    try {
        std::forward<Command>(command)();
    } catch (const std::exception& e) {
        platform.error(parent, QString::fromUtf8(e.what()));
    }
}

}  // namespace peltaro
