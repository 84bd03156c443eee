// Saving the results file over an existing one: a failed save leaves the old file whole and
// shows the system's text; what writing over a file kept (its permissions, a link to it, the
// right to write it in a folder that takes no new file) stays.
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/fake_platform.h"
#include "tests/support/file_faults.h"
#include "ui/results/TemplateResults.h"
#include "ui/results/results_file.h"

using peltaro::TfrmTemplateResults;
using peltaro::WriteResultsFile;
using namespace peltaro::testing;

namespace {

QByteArray ContentOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot open>";
    return file.readAll();
}

bool PutBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

bool SetMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Fills the file system that holds `path` with a file of that name until no byte more fits.
bool FillUp(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    ssize_t n = 0;
    while ((n = ::write(fd, block.constData(), size_t(block.size()))) > 0) {
    }
    const bool full = n < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
}

// A results text of some 20 KB: longer than any buffer and than the old file.
QStringList LongReport()
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral(" Riga %1 ").arg(i, 3) + QString(90, QLatin1Char('='));
    return lines;
}

}  // namespace

class TestResultsFile : public QObject {
    Q_OBJECT

private slots:
    void failedSaveKeepsTheOldFileAndShowsTheSystemsText_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("error");
        // The reason in Italian after the file's name, whatever language the system speaks.
        QTest::newRow("full disk") << true << QStringLiteral("spazio esaurito sul dispositivo.");
        QTest::newRow("file-size limit") << false << QStringLiteral("file troppo grande.");
    }

    // Regression: the buffered write succeeded and the flush at close failed, leaving the old
    // file cut to its first 4096 bytes and the message "Unknown error.".
    void failedSaveKeepsTheOldFileAndShowsTheSystemsText()
    {
        QFETCH(bool, fullDisk);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString disk = dir.filePath("disk");
        QVERIFY(QDir().mkdir(disk));
        std::optional<SmallFileSystem> fileSystem;
        if (fullDisk) {
            fileSystem.emplace(disk, 16);
            if (!fileSystem->mounted())
                QSKIP("mounting a small file system needs root");
        }
        const QString path = QDir(disk).filePath("results.txt");
        const QByteArray old(3000, 'o');
        QVERIFY(PutBytes(path, old));
        if (fullDisk)
            QVERIFY(FillUp(QDir(disk).filePath("filler")));

        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.AppendResultLines(LongReport());
        const QString text = window.ResultsText();
        platform.saveAnswers.push_back(path);
        {
            std::optional<FileSizeLimit> limit;
            if (!fullDisk) {
                limit.emplace(8192);
                QVERIFY(limit->active());
            }
            window.findChild<QPushButton*>("cmdSaveOutput")->click();
        }

        QCOMPARE(platform.errors,
                 QStringList{QString::fromUtf8("Impossibile salvare \u00ab%1\u00bb: %2").arg(path, error)});
        QCOMPARE(ContentOf(path), old);
        QCOMPARE(window.ResultsText(), text);
        const QStringList left = QDir(disk).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(left, fullDisk ? (QStringList{"filler", "results.txt"})
                                : QStringList{"results.txt"});
    }

    // Saving over a file writes through a link to it and keeps the file's permission bits.
    void savingOverAFileKeepsItsLinkAndPermissions()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("target.txt");
        const QString link = dir.filePath("link.txt");
        QVERIFY(PutBytes(target, "old"));
        QVERIFY(SetMode(target, 0640));
        QVERIFY(QFile::link(target, link));

        WriteResultsFile(link, QStringLiteral("nuovo\n"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ContentOf(target), QByteArray("nuovo\r\n"));
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0640));
    }

    void permissionsDecideAsForWritingOverTheFile_data()
    {
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<QString>("outcome");
        // No new file can be made beside it, so it is written in place.
        QTest::newRow("writable file in a read-only folder") << true << QStringLiteral("ok");
        // Replacing it would defeat its protection.
        QTest::newRow("read-only file") << false << QStringLiteral("Permission denied");
    }

    void permissionsDecideAsForWritingOverTheFile()
    {
        QFETCH(bool, fileWritable);
        QFETCH(QString, outcome);
        const UnprivilegedUser user;
        if (!user.available())
            QSKIP("no unprivileged user to run as");
        QTemporaryDir dir;
        const QString folder = dir.filePath("folder");
        const QString path = QDir(folder).filePath("results.txt");
        QVERIFY(SetMode(dir.path(), 0755));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(PutBytes(path, "old"));
        if (fileWritable) {
            QVERIFY(user.Own(path));
            QVERIFY(SetMode(folder, 0555));
        } else {
            QVERIFY(user.Own(folder));
            QVERIFY(SetMode(path, 0444));
        }

        const auto result = user.Run(
            [&] { return Outcome([&] { WriteResultsFile(path, QStringLiteral("nuovo")); }); });
        SetMode(folder, 0755);
        QCOMPARE(result, outcome);
        QCOMPARE(ContentOf(path), fileWritable ? QByteArray("nuovo") : QByteArray("old"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"results.txt"});
    }
};

QTEST_MAIN(TestResultsFile)
#include "tst_results_file.moc"
