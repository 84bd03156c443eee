// A Platform for window tests: records every box, beep, print job and quit request, and answers
// questions and save dialogs from queues filled by the test. An unexpected question fails the
// test instead of blocking on a real modal box.
#pragma once

#include <deque>
#include <stdexcept>
#include <vector>
#include <optional>

#include <QFont>
#include <QString>
#include <QStringList>

#include "ui/platform.h"

namespace peltaro::testing {

struct PrintJob {
    QString text;
    QFont font;
};

class FakePlatform final : public Platform {
public:
    void warn(QWidget*, const QString& text) override { warnings.append(text); }
    void error(QWidget*, const QString& text) override { errors.append(text + QLatin1Char('.')); }
    bool askYesNo(QWidget*, const QString& text) override
    {
        questions.append(text);
        if (yesNoAnswers.empty()) {
            unexpectedPrompts++;
            return false;
        }
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    std::optional<QString> saveFileName(QWidget*, const QString& proposal,
                                        const QString& filter) override
    {
        saveProposals.append(proposal);
        saveFilters.append(filter);
        if (saveAnswers.empty()) {
            unexpectedPrompts++;
            return std::nullopt;
        }
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    void beep() override { beeps++; }
    void printText(const QString& text, const QFont& font) override
    {
        if (printFailure)
            throw std::runtime_error(printFailure->toStdString());
        printJobs.push_back({text, font});
    }
    void quit() override { quitRequests++; }

    // Answers for the next questions and save dialogs, in order.
    std::deque<bool> yesNoAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    // When set, printText throws with this text.
    std::optional<QString> printFailure;

    QStringList warnings;
    QStringList errors;  // as shown: with the final full stop
    QStringList questions;
    QStringList saveProposals;
    QStringList saveFilters;
    std::vector<PrintJob> printJobs;
    int beeps = 0;
    int quitRequests = 0;
    int unexpectedPrompts = 0;
};

}  // namespace peltaro::testing
