// A Platform for window tests: records every box, beep, print job and quit request, and answers
// questions and save dialogs from queues filled by the test. A question or save dialog for which
// the test queued no answer fails the running test (and is answered No / Cancel), instead of
// blocking on a real modal box.
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QFont>
#include <QString>
#include <QStringList>
#include <QTest>

#include "ui/platform.h"

namespace peltaro::testing {

// A print job as the window handed it over: text, font and page heading.
using PrintJob = PrintedText;

class FakePlatform final : public Platform {
public:
    void warn(QWidget*, const QString& text) override { warnings.append(text); }
    void error(QWidget*, const QString& text) override { errors.append(text + QLatin1Char('.')); }
    bool askYesNo(QWidget*, const QString& text) override
    {
        questions.append(text);
        if (yesNoAnswers.empty()) {
            Unexpected(QStringLiteral("question \"%1\"").arg(text));
            return false;
        }
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    Answer askYesNoCancel(QWidget*, const QString& text) override
    {
        questions.append(text);
        if (yesNoCancelAnswers.empty()) {
            Unexpected(QStringLiteral("question \"%1\"").arg(text));
            return Answer::Cancel;
        }
        const Answer answer = yesNoCancelAnswers.front();
        yesNoCancelAnswers.pop_front();
        return answer;
    }
    std::optional<QString> saveFileName(QWidget*, const QString& proposal,
                                        const QString& filter) override
    {
        saveProposals.append(proposal);
        saveFilters.append(filter);
        if (saveAnswers.empty()) {
            Unexpected(QStringLiteral("save dialog proposing \"%1\"").arg(proposal));
            return std::nullopt;
        }
        // The name is moved out of the queue as a QString: moving the whole optional makes
        // GCC 12 warn of a QString that may be used uninitialized.
        if (!saveAnswers.front()) {
            saveAnswers.pop_front();
            return std::nullopt;
        }
        QString answer = std::move(*saveAnswers.front());
        saveAnswers.pop_front();
        return answer;
    }
    std::optional<QString> openFileName(QWidget*, const QString& folder,
                                        const QString& filter) override
    {
        openFolders.append(folder);
        openFilters.append(filter);
        if (openAnswers.empty()) {
            Unexpected(QStringLiteral("open dialog in \"%1\"").arg(folder));
            return std::nullopt;
        }
        if (!openAnswers.front()) {
            openAnswers.pop_front();
            return std::nullopt;
        }
        QString answer = std::move(*openAnswers.front());
        openAnswers.pop_front();
        return answer;
    }
    bool confirm(QWidget*, const QString& text, const QString& action) override
    {
        questions.append(text);
        confirmActions.append(action);
        if (confirmAnswers.empty()) {
            Unexpected(QStringLiteral("question \"%1\"").arg(text));
            return false;
        }
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    void beep() override { beeps++; }
    void printText(const PrintedText& job) override
    {
        if (printFailure)
            throw std::runtime_error(printFailure->toStdString());
        printJobs.push_back(job);
    }
    bool printTextWithDialog(QWidget*, const PrintedText& job) override
    {
        printDialogs++;
        if (printDialogAnswers.empty()) {
            Unexpected(QStringLiteral("print dialog"));
            return false;
        }
        const bool confirmed = printDialogAnswers.front();
        printDialogAnswers.pop_front();
        if (!confirmed)
            return false;
        printText(job);
        return true;
    }
    void quit() override { quitRequests++; }

    // Answers for the next questions and save dialogs, in order.
    std::deque<bool> yesNoAnswers;
    std::deque<Answer> yesNoCancelAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<bool> printDialogAnswers;  // true: the user confirms the print dialog
    std::deque<std::optional<QString>> openAnswers;
    std::deque<bool> confirmAnswers;  // true: the action, false: "Annulla"
    // When set, printText throws with this text.
    std::optional<QString> printFailure;

    QStringList warnings;
    QStringList errors;  // as shown: with the final full stop
    QStringList questions;
    QStringList saveProposals;
    QStringList saveFilters;
    QStringList openFolders;
    QStringList openFilters;
    QStringList confirmActions;  // the action button of each confirm question
    std::vector<PrintJob> printJobs;
    int beeps = 0;
    int printDialogs = 0;
    int quitRequests = 0;

private:
    static void Unexpected(const QString& what)
    {
        const QByteArray message = ("unexpected " + what + " with no answer queued").toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    }
};

}  // namespace peltaro::testing
