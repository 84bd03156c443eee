// A RunHost that stands for the two windows and the data file as plain data. It records every
// call in order as a short event text ("focus 6", "save", "results <caption>", "append 57",
// "warning", "beep"); the results text is a vector of lines.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "analysis/run_host.h"

namespace peltaro::testing {

class FakeRunHost : public RunHost {
public:
    void FocusInput(int k) override { events.push_back("focus " + std::to_string(k)); }
    void SaveCurrentData(const std::array<std::string, kInputSlots>& texts) override
    {
        events.push_back("save");
        if (saveFailure) {
            saveFailure();
        }
        savedTexts.assign(texts.begin(), texts.end());
    }
    void ShowResults(const std::string& caption) override
    {
        events.push_back("results " + caption);
    }
    int ResultsLineCount() override { return static_cast<int>(results.size()); }
    void AppendResultLines(const std::vector<std::string>& lines) override
    {
        events.push_back("append " + std::to_string(lines.size()));
        results.insert(results.end(), lines.begin(), lines.end());
    }
    void ShowWarning(const std::string& text) override
    {
        events.push_back("warning");
        warnings.push_back(text);
    }
    void Beep() override { events.push_back("beep"); }
    void CaseComputed(const ComputedCase&) override {}

    std::function<void()> saveFailure;  // throws to simulate a data file that cannot be written
    std::vector<std::string> events;
    std::vector<std::string> warnings;
    std::vector<std::string> savedTexts;
    std::vector<std::string> results;
};

}  // namespace peltaro::testing
