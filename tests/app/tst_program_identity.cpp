// The program on the desktop: its name, version and desktop entry, Qt's own texts and the
// program's in the interface's language, and a command line that answers --version and --help
// without a window and hands Qt its own options.
#include <QTest>
#include <QTimer>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include "app/program_identity.h"
#include "ui/interface_language.h"
#include "ui/qt_platform.h"

// Checks the desktop program from two sides. The first slots run inside the test process: they set
// the identity and switch the interface language, then read back translated texts, message box
// buttons and a real save dialog. The remaining slots start the built program through RunProgram
// and judge it by exit code, standard output and standard error. The language is process-wide
// state shared by the in-process slots, so those that depend on it set it first; the child
// processes do not see it.
class TestProgramIdentity : public QObject {
    Q_OBJECT

private:
    // Runs the window program with `arguments` and no display to connect to.
    static QProcess* RunProgram(const QStringList& arguments, QObject* parent)
    {
        // The process is returned already started but not waited for, so callers must wait before
        // reading its output or exit code. The parent owns it, and destroying a QProcess that
        // still runs kills it.
        auto* program = new QProcess(parent);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Naming xcb while DISPLAY is absent means that starting the window system must fail, so a
        // clean exit shows that the program answered before that point. A -platform option on the
        // command line takes precedence over this variable.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program->setProcessEnvironment(environment);
        program->start(QStringLiteral(PELTARO_IT_PATH), arguments);
        return program;
    }

private slots:
    void nameVersionDesktopEntryAndIcon()
    {
        peltaro::SetProgramIdentity();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("peltaro_it"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(PELTARO_VERSION));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.peltaro.Peltaro"));
        // The icon is required only when the resource is compiled into the test binary.
        if (QFile::exists(QStringLiteral(":/icons/org.peltaro.Peltaro.svg")))
            QVERIFY(!QApplication::windowIcon().isNull());
    }

    void qtTextsInItalian()
    {
        QVERIFY(peltaro::ApplyInterfaceLanguage(peltaro::InterfaceLanguage::Italian));
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // The ampersand marks the keyboard mnemonic, whose presence and position can vary, so it
        // is stripped before comparing.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')),
                 QString::fromUtf8("S\u00ec"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')),
                 QStringLiteral("No"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Annulla"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Salva"));

        // The save dialog as the program opens it.
        QString title;
        QString acceptText;
        // Queued before the dialog opens, because saveFileName blocks: the callback runs from the
        // event loop that the dialog spins. The captured locals outlive it, since they belong to
        // this still-running slot.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            // The cast gives null if the active modal widget is not Qt's own file dialog, and the
            // check then fails instead of dereferencing it.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            // Without a button box acceptText stays empty, and the comparison with "Salva" below
            // fails.
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                acceptText = buttons->button(QDialogButtonBox::Save)->text();
            // Rejecting ends the dialog's loop and leads to the std::nullopt expected from
            // saveFileName.
            dialog->reject();
        });
        peltaro::QtPlatform platform(QStringLiteral("PELTARO_it"));
        QCOMPARE(platform.saveFileName(nullptr, QStringLiteral("results.txt"),
                                       QStringLiteral("*.txt")),
                 std::nullopt);
        QCOMPARE(title, QStringLiteral("Salva con nome"));
        QCOMPARE(acceptText.remove(QLatin1Char('&')), QStringLiteral("Salva"));
    }

    // English: the program's translation built into it and Qt's English texts, in place of the
    // Italian ones installed before.
    void programAndQtTextsInEnglish()
    {
        // Italian goes in first so that English has to replace installed translators, not merely
        // add to none.
        QVERIFY(peltaro::ApplyInterfaceLanguage(peltaro::InterfaceLanguage::Italian));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Salva"));
        QVERIFY(peltaro::ApplyInterfaceLanguage(peltaro::InterfaceLanguage::English));
        QCOMPARE(peltaro::CurrentInterfaceLanguage(), peltaro::InterfaceLanguage::English);
        QCOMPARE(QCoreApplication::translate("peltaro::TfrmTemplate", "&Calcola"),
                 QStringLiteral("&Compute"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Save"));
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Yes"));
        peltaro::QtPlatform platform(QStringLiteral("PELTARO_it"));
        QString title;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            title = QApplication::activeModalWidget()->windowTitle();
            QApplication::activeModalWidget()->close();
        });
        QCOMPARE(
            platform.saveFileName(nullptr, QStringLiteral("results.txt"), QStringLiteral("*.txt")),
            std::nullopt);
        QCOMPARE(title, QStringLiteral("Save As"));
        // Back to Italian: the program's sources again, no English left.
        QVERIFY(peltaro::ApplyInterfaceLanguage(peltaro::InterfaceLanguage::Italian));
        // translate returns the source text when no translator has an entry, so getting "&Calcola"
        // back shows that the English translation is gone.
        QCOMPARE(QCoreApplication::translate("peltaro::TfrmTemplate", "&Calcola"),
                 QStringLiteral("&Calcola"));
    }

    void versionAndHelpWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // The trailing newline also selects the check: a row ending in one must match the whole
        // output exactly, while the --help row, without it, is searched for as a substring.
        const QString version = QStringLiteral("peltaro_it " PELTARO_VERSION "\n");
        QTest::newRow("--version") << QStringList{"--version"} << version;
        // "fusion" is the value of -style, so -v must still be recognised after an option that
        // takes a separate value.
        QTest::newRow("-v beside a Qt option") << QStringList{"-style", "fusion", "-v"} << version;
        QTest::newRow("--help") << QStringList{"--help"} << QStringLiteral("--version");
    }

    void versionAndHelpWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QProcess* program = RunProgram(arguments, this);
        QVERIFY(program->waitForFinished(30000));
        // Checked before the exit code, which means nothing after a crash; Qt aborts the process
        // when it cannot load a platform.
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        const QString output = QString::fromUtf8(program->readAllStandardOutput());
        if (expected.endsWith(QLatin1Char('\n')))
            QCOMPARE(output, expected);
        else
            QVERIFY2(output.contains(expected) && output.contains(QStringLiteral("-platform")),
                     qPrintable(output));
    }

    void qtOptionsGoToQtAndOthersAreRefused()
    {
        // -platform reaches Qt: with the minimal platform the program starts without a display;
        // it is stopped once it is running.
        QProcess* started = RunProgram({QStringLiteral("-platform"), QStringLiteral("minimal")},
                                       this);
        QVERIFY(started->waitForStarted(30000));
        // Still running after three seconds counts as success here, so a passing run always spends
        // that time. If the program ends early, its error output becomes the failure message.
        QVERIFY2(!started->waitForFinished(3000),
                 started->readAllStandardError().constData());
        // The exit status is not compared afterwards, because ending by a termination request need
        // not count as a normal exit.
        started->terminate();
        QVERIFY(started->waitForFinished(30000));

        QProcess* refused =
            RunProgram({QStringLiteral("-platform"), QStringLiteral("minimal"),
                        QStringLiteral("--sconosciuta")},
                       this);
        QVERIFY(refused->waitForFinished(30000));
        // The platform is usable here, so code 2 comes from the unknown argument and not from a
        // missing display.
        QCOMPARE(refused->exitCode(), 2);
        QVERIFY(refused->readAllStandardError().contains("--sconosciuta"));
    }

    void wrongArgumentIsToldWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("named");
        QTest::newRow("--bogus") << QStringList{"--bogus"} << QByteArray("--bogus");
        // -style takes "fusion" as its value but -reverse takes none, so x.txt is left over and
        // must be the argument named.
        QTest::newRow("after a Qt option and its value")
            << QStringList{"-style", "fusion", "-reverse", "x.txt"} << QByteArray("x.txt");
        QTest::newRow("a Qt option's name with another value form")
            << QStringList{"-stylesheet=a.qss", "-bogus=1"} << QByteArray("-bogus=1");
    }

    void wrongArgumentIsToldWithoutADisplay()
    {
        // No display can be reached (the X11 platform without DISPLAY): the argument is refused
        // before the window system starts, instead of the platform ending the program.
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, named);
        QProcess* program = RunProgram(arguments, this);
        QVERIFY(program->waitForFinished(30000));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 2);
        const QByteArray error = program->readAllStandardError();
        // A substring match lets other text appear on standard error, while the prefix ties the
        // named argument to the refusal message.
        QVERIFY2(error.contains("argomento non riconosciuto: " + named), error.constData());
    }
};

// Builds the QApplication that the dialogs need and runs the private slots in declaration order; a
// slot ending in _data supplies rows to its namesake instead of running as a test.
QTEST_MAIN(TestProgramIdentity)
#include "tst_program_identity.moc"
