// The two ways the analysis speaks to the user directly: a modal warning box with an OK button,
// and the system beep. The windows implement them; tests and the command-line tool record them.
#pragma once

#include <string>

namespace peltaro {

class UserFeedback {
public:
    virtual ~UserFeedback() = default;
    // Shows a modal warning box with the text (UTF-8; a '\r' is a line break) and one OK button.
    virtual void ShowWarning(const std::string& text) = 0;
    virtual void Beep() = 0;
};

}  // namespace peltaro
