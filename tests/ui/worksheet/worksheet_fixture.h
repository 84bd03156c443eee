// A worksheet on a throw-away directory, with a recording platform and a plain results window.
#pragma once

#include <memory>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/fake_platform.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_faults.h"
#include "ui/results_window_port.h"
#include "ui/worksheet/TemplateForm.h"
#include "ui/worksheet/note_field.h"

namespace peltaro::testing {

// Records what the Compute command does with the results window.
class ResultsStandIn final : public ResultsWindowPort {
public:
    void ShowResultsWindow() override { shown++; }
    void SetResultsCaption(const QString& text) override { caption = text; }
    int ResultsLineCount() const override { return static_cast<int>(lines.size()); }
    void AppendResultLines(const QStringList& appended) override { lines += appended; }
    bool HasUnsavedResults() const override { return unsaved; }
    bool OfferToSaveResults() override
    {
        offers++;
        return mayEnd;
    }

    int shown = 0;
    QString caption;
    QStringList lines;
    bool unsaved = false;  // what HasUnsavedResults answers
    bool mayEnd = true;    // what OfferToSaveResults answers
    int offers = 0;
};

inline QString InputName(int k)
{
    return k == 8 ? QStringLiteral("txtinput8") : QStringLiteral("txtInput%1").arg(k);
}

// The file's bytes, or "<missing>" when it cannot be opened.
inline QByteArray ReadBytes(const QString& path)
{
    const auto bytes = ReadFileBytes(path.toStdString());
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray("<missing>");
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    return WriteFileBytes(path.toStdString(), bytes.toStdString());
}

struct WorksheetFixture {
    QTemporaryDir dir;
    FakePlatform platform;
    ResultsStandIn results;
    std::unique_ptr<TfrmTemplate> window;

    QString DataPath() const { return QDir(dir.path()).filePath(QStringLiteral("peltaro_it.txt")); }

    // Writes the data file (when `content` is given) and creates the worksheet on it.
    void Create(const QByteArray* content = nullptr, char decimalSeparator = '.')
    {
        if (content)
            QVERIFY(WriteBytes(DataPath(), *content));
        window = std::make_unique<TfrmTemplate>(platform, results, decimalSeparator, dir.path());
    }

    // Shows the worksheet and waits until it has the keyboard.
    void Show()
    {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename T>
    T* Find(const QString& name) const
    {
        return window->findChild<T*>(name);
    }
    QLineEdit* Input(int k) const { return Find<QLineEdit>(InputName(k)); }
    NoteField* Note() const { return Find<NoteField>(QStringLiteral("memoComments")); }
    void Click(const char* button) const
    {
        QTest::mouseClick(Find<QPushButton>(QLatin1String(button)), Qt::LeftButton);
    }
    void SetInputs(const QStringList& texts) const
    {
        for (int k = 1; k <= texts.size(); ++k)
            Input(k)->setText(texts.at(k - 1));
    }
    QStringList InputTexts() const
    {
        QStringList texts;
        for (int k = 1; k <= 8; ++k)
            texts.append(Input(k)->text());
        return texts;
    }
};

// A valid case: the control sample 100 15 98 12 0.6 20, the patient 80 and 95.
inline const QStringList ValidCase = {"100", "15", "98", "12", "0.6", "20", "80", "95"};

// The notice beside the inputs (a refused key, a score far from the controls).
inline QLabel* Notice(const WorksheetFixture& f) { return f.Find<QLabel>(QStringLiteral("lblInputNotice")); }

}  // namespace peltaro::testing
