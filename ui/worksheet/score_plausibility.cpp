#include "ui/worksheet/score_plausibility.h"

#include <cmath>
#include <exception>
#include <optional>

#include <QCoreApplication>

#include "analysis/input_captions.h"
#include "analysis/input_validation.h"
#include "analysis/user_feedback.h"
#include "ui/core_texts.h"

namespace peltaro {

namespace {

// Reading an input here tells the user nothing: the refusals are for "Calcola".
class SilentFeedback final : public UserFeedback {
public:
    void ShowWarning(const std::string&) override {}
    void Beep() override {}
};

// The value of input k (1..8), or nothing when its text is not a number.
std::optional<double> PlausibilityValue(const std::array<std::string, kInputSlots>& texts, int k)
{
    const std::string& text = texts[static_cast<std::size_t>(k - 1)];
    SilentFeedback silent;
    try {
        const ParsedInput parsed = ParseInputValue(text, std::string(), silent);
        if (parsed.ParseFailed || !std::isfinite(parsed.Value))
            return std::nullopt;
        return parsed.Value;
    } catch (const std::exception&) {  // beyond the double range
        return std::nullopt;
    }
}

}  // namespace

std::vector<int> ImplausibleScoreInputs(const std::array<std::string, kInputSlots>& texts)
{
    // Inputs of each test: mean, standard deviation, the patient's score.
    constexpr int tests[2][3] = {{1, 2, 7}, {3, 4, 8}};
    std::vector<int> flagged;
    for (const auto& test : tests) {
        const auto mean = PlausibilityValue(texts, test[0]);
        const auto sd = PlausibilityValue(texts, test[1]);
        const auto score = PlausibilityValue(texts, test[2]);
        if (mean && sd && score && *sd > 0
            && std::fabs(*score - *mean) > kPlausibleScoreDistance * *sd)
            flagged.push_back(test[2]);
    }
    return flagged;
}

QString ImplausibleScoreNotice(const std::vector<int>& inputs)
{
    QStringList lines;
    for (const int k : inputs) {
        // The input's caption without its colon, as it reads inside a sentence.
        const std::string_view caption = InputCaptions[static_cast<std::size_t>(k - 1)];
        QString name = CoreText(caption);
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        if (!name.isEmpty())
            name[0] = name[0].toLower();
        lines.append(QCoreApplication::translate(
                         "ScorePlausibility",
                         "Attenzione: il %1 dista pi\u00f9 di %2 deviazioni standard dalla media "
                         "del campione di controllo (forse un errore di battitura?).")
                         .arg(name)
                         .arg(kPlausibleScoreDistance));
    }
    return lines.join(QLatin1Char('\r'));
}

}  // namespace peltaro
