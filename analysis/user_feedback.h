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

// Keeps the first warning of a check instead of showing it, and no beep: for callers that
// validate quietly and report the reason their own way.
class FirstWarningKeeper final : public UserFeedback {
public:
    std::string text;
    void ShowWarning(const std::string& message) override
    {
        if (text.empty()) {
            text = message;
        }
    }
    void Beep() override {}
};

}  // namespace peltaro
