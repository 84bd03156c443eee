// A UserFeedback that records the warnings and counts the beeps.
#pragma once

#include <string>
#include <vector>

#include "analysis/user_feedback.h"

namespace peltaro::testing {

class RecordingFeedback : public UserFeedback {
public:
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    void Beep() override { ++beeps; }

    std::vector<std::string> warnings;
    int beeps = 0;
};

}  // namespace peltaro::testing
