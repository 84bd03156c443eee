// The window program ignores SIGXFSZ, so that beyond a file-size limit (ulimit -f) a write fails
// with its error text, which the command reports, instead of the signal ending the program.
#include <csignal>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Whether the process `pid` ignores `signal`, from the SigIgn mask of its status.
bool Ignores(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1U;
    return false;
}

}  // namespace

class TestProgramSignals : public QObject {
    Q_OBJECT

private slots:
    void ignoresTheFileSizeSignal()
    {
        QProcess program;
        // The program starts with the signal's default action, whatever this process does.
        program.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_DFL); });
        program.start(QStringLiteral(PELTARO_IT_PATH), {});
        QVERIFY(program.waitForStarted());
        bool ignored = false;
        const QDeadlineTimer deadline(60000);
        while (!ignored && !deadline.hasExpired() && program.state() == QProcess::Running) {
            ignored = Ignores(program.processId(), SIGXFSZ);
            if (!ignored)
                QTest::qWait(20);
        }
        program.kill();
        program.waitForFinished();
        QVERIFY(ignored);
    }
};

QTEST_GUILESS_MAIN(TestProgramSignals)
#include "tst_program_signals.moc"
