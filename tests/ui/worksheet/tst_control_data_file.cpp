// The data file's content, its reader's token rules, the display of the values read back, and
// where the file is written and read.
#include <cmath>
#include <limits>
#include <optional>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "worksheet_fixture.h"
#include "ui/worksheet/control_data_file.h"

using namespace peltaro;

class TestControlDataFile : public QObject {
    Q_OBJECT

private slots:
    void formatsLikeGeneralSixDigits_data();
    void formatsLikeGeneralSixDigits();
    void readsTokens_data();
    void readsTokens();
    void contentIsTextsEachFollowedByOneSpace();
    void writeReplacesTheWholeFileAndLeavesNoTemporary();
    void failedWriteKeepsTheOldFile();
    void replacesAFileThisUserCannotUse();
    void writesAWritableFileInAReadOnlyFolderInPlace();
    void readOnlyProgramFolderSendsTheFileToTheUsersFolder_data();
    void readOnlyProgramFolderSendsTheFileToTheUsersFolder();
    void worksheetReadsTheUsersFileWhenTheProgramFolderHasNone();
    void programUnderASystemPrefixUsesTheUsersFolder_data();
    void programUnderASystemPrefixUsesTheUsersFolder();
};

namespace {

using peltaro::testing::Outcome;
using peltaro::testing::ReadBytes;
using peltaro::testing::UnprivilegedUser;
using peltaro::testing::WriteBytes;

const QByteArray OldContent("90 10 90 10 0.5 30 ");
const QByteArray NewContent("100 15 98 12 0.6 20 80 95 ");

bool SetMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A program folder and a user's data folder (not made yet) in a throw-away tree that the
// unprivileged user can reach. The program folder belongs to the test, so the user may only
// read it unless the test gives it away.
struct PlacesTree {
    QTemporaryDir root;
    QString programFolder;
    ControlDataPlaces places;

    explicit PlacesTree(const UnprivilegedUser& user)
    {
        programFolder = root.filePath("program");
        const QString home = root.filePath("home");
        if (!SetMode(root.path(), 0755) || !QDir().mkdir(programFolder) || !QDir().mkdir(home)
            || !user.Own(home))
            programFolder.clear();
        places.programFile = QDir(programFolder).filePath("peltaro_it.txt");
        places.userFile = QDir(home).filePath("peltaro_it/peltaro_it.txt");
    }
    bool valid() const { return !programFolder.isEmpty(); }
    // The folder is given its write permission back, so that its owner can remove the tree.
    ~PlacesTree() { SetMode(programFolder, 0755); }
};

}  // namespace

void TestControlDataFile::formatsLikeGeneralSixDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("whole") << 100.0 << "100";
    QTest::newRow("fraction") << 0.6 << "0.6";
    QTest::newRow("trailing zero dropped") << 12.5 << "12.5";
    QTest::newRow("negative") << -0.5 << "-0.5";
    QTest::newRow("six digits") << 123456.0 << "123456";
    QTest::newRow("rounded to six") << 3.14159265 << "3.14159";
    QTest::newRow("binary noise rounded away") << 0.1 + 0.2 << "0.3";
    QTest::newRow("largest fixed") << 999999.0 << "999999";
    QTest::newRow("rounds up into exponent form") << 999999.5 << "1E6";
    QTest::newRow("million") << 1e6 << "1E6";
    QTest::newRow("seven digits") << 1234567.0 << "1.23457E6";
    QTest::newRow("smallest fixed") << 0.0001 << "0.0001";
    QTest::newRow("small fixed keeps six digits") << 0.000123456789 << "0.000123457";
    QTest::newRow("below 0.0001") << 0.00001 << "1E-5";
    QTest::newRow("negative small") << -2.5e-7 << "-2.5E-7";
    QTest::newRow("three-digit exponent") << 1.5e300 << "1.5E300";
}

void TestControlDataFile::formatsLikeGeneralSixDigits()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatSavedValue(value), text);
}

void TestControlDataFile::readsTokens_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("failed");
    QTest::newRow("eight values, six read")
        << QByteArray("100 15 98 12 0.6 20 80 95 ") << QList<double>{100, 15, 98, 12, 0.6, 20}
        << false;
    QTest::newRow("empty file gives zeros") << QByteArray() << QList<double>{0, 0, 0, 0, 0, 0}
                                            << false;
    QTest::newRow("fewer than six") << QByteArray("1 2 3") << QList<double>{1, 2, 3, 0, 0, 0}
                                    << false;
    QTest::newRow("tabs, line ends, control characters")
        << QByteArray("1\t2\r\n3\n\n\x01" "4 5    6 7 8 9") << QList<double>{1, 2, 3, 4, 5, 6}
        << false;
    QTest::newRow("forms the inputs can hold")
        << QByteArray(".5 12.50 007 5. -.5 .00001 ")
        << QList<double>{0.5, 12.5, 7, 5, -0.5, 0.00001} << false;
    QTest::newRow("sign, exponent, lone point")
        << QByteArray("+2 1e3 -1.5E-2 . -. 2E+1") << QList<double>{2, 1000, -0.015, 0, 0, 20}
        << false;
    QTest::newRow("lone minus stops the read")
        << QByteArray("1 2 - 4 5 6 ") << QList<double>{1, 2} << true;
    QTest::newRow("letter in a token") << QByteArray("1 2x 3") << QList<double>{1} << true;
    QTest::newRow("comma is not a point") << QByteArray("0,5") << QList<double>{} << true;
    QTest::newRow("exponent without digits") << QByteArray("1 2 3E") << QList<double>{1, 2}
                                             << true;
    QTest::newRow("second point") << QByteArray("1.2.3") << QList<double>{} << true;
    QTest::newRow("beyond the double range") << QByteArray("1e999") << QList<double>{} << true;
}

void TestControlDataFile::readsTokens()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<double>, values);
    QFETCH(bool, failed);
    const ControlValues read = ReadControlValues(content, 6);
    QCOMPARE(read.failed, failed);
    QCOMPARE(QList<double>(read.values.begin(), read.values.end()), values);
}

void TestControlDataFile::contentIsTextsEachFollowedByOneSpace()
{
    const QByteArray content = ControlDataContent(
        {"100", "15", "98", "12", "0.6", "20", "80", "95"});
    QCOMPARE(content, QByteArray("100 15 98 12 0.6 20 80 95 "));
    QCOMPARE(content.size(), 26);
    // Texts go out exactly as typed, empty ones included.
    QCOMPARE(ControlDataContent({" 1", "", "-.", "007"}), QByteArray(" 1  -. 007 "));
}

void TestControlDataFile::writeReplacesTheWholeFileAndLeavesNoTemporary()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("peltaro_it.txt");
    QVERIFY(peltaro::testing::WriteBytes(path, "a much longer old content than the new one"));
    WriteControlDataFile(path, "1 2 ");
    QCOMPARE(peltaro::testing::ReadBytes(path), QByteArray("1 2 "));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"peltaro_it.txt"});
}

// Regression: a buffered QSaveFile committed the first bytes only when its final flush hit the
// file-size limit, replacing the old file with a truncated one.
void TestControlDataFile::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("peltaro_it.txt");
    const QByteArray old("90 10 90 10 0.5 30 ");
    QVERIFY(peltaro::testing::WriteBytes(path, old));
    QString failure;
    {
        peltaro::testing::FileSizeLimit limit(8);
        QVERIFY(limit.active());
        try {
            WriteControlDataFile(path, "100 15 98 12 0.6 20 80 95 ");
        } catch (const std::runtime_error& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    QVERIFY(!failure.isEmpty());
    QCOMPARE(peltaro::testing::ReadBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"peltaro_it.txt"});

    // A directory that is gone cannot take the file either.
    const QString gone = QDir(dir.path()).filePath("gone/peltaro_it.txt");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, WriteControlDataFile(gone, "1 "));
}

// Regression: a file in the program's folder that the user could neither read nor write stopped
// every "Calcola" with "Permission denied"; deleting it and writing it anew would succeed.
void TestControlDataFile::replacesAFileThisUserCannotUse()
{
    const UnprivilegedUser user;
    if (!user.available())
        QSKIP("no unprivileged user to run as");
    PlacesTree tree(user);
    QVERIFY(tree.valid());
    QVERIFY(user.Own(tree.programFolder));
    QVERIFY(WriteBytes(tree.places.programFile, OldContent));
    QVERIFY(SetMode(tree.places.programFile, 0));

    const auto outcome = user.Run([&] {
        const QString saved = Outcome([&] { SaveControlDataFile(tree.places, NewContent); });
        const QString read = ControlDataReadPath(tree.places);
        return saved + '|' + read + '|' + QString::fromLatin1(ReadBytes(read));
    });
    QCOMPARE(outcome, "ok|" + tree.places.programFile + '|' + QString::fromLatin1(NewContent));
    QVERIFY(!QFileInfo::exists(tree.places.userFile));
    QCOMPARE(QDir(tree.programFolder).entryList(QDir::Files | QDir::Hidden),
             QStringList{"peltaro_it.txt"});
}

// Regression: a file the user may write, in a program folder where no new file can be made,
// stopped every "Calcola": no temporary file can be made beside it, so it is written in place.
void TestControlDataFile::writesAWritableFileInAReadOnlyFolderInPlace()
{
    const UnprivilegedUser user;
    if (!user.available())
        QSKIP("no unprivileged user to run as");
    PlacesTree tree(user);
    QVERIFY(tree.valid());
    QVERIFY(WriteBytes(tree.places.programFile, OldContent));
    QVERIFY(user.Own(tree.places.programFile));
    QVERIFY(SetMode(tree.places.programFile, 0644));
    QVERIFY(SetMode(tree.programFolder, 0555));

    const auto outcome = user.Run([&] {
        const QString saved = Outcome([&] { SaveControlDataFile(tree.places, NewContent); });
        return saved + '|' + ControlDataReadPath(tree.places);
    });
    QCOMPARE(outcome, "ok|" + tree.places.programFile);
    QCOMPARE(ReadBytes(tree.places.programFile), NewContent);
    QVERIFY(!QFileInfo::exists(tree.places.userFile));
}

void TestControlDataFile::readOnlyProgramFolderSendsTheFileToTheUsersFolder_data()
{
    QTest::addColumn<bool>("programFileThere");
    QTest::newRow("no file beside the program") << false;
    QTest::newRow("a file beside the program that the user may not write") << true;
}

// Regression: a copy installed in a folder the user may not write stopped every "Calcola" with
// "Permission denied". The file goes to the user's data folder, made when first needed, and is
// read from there; a read-only file beside the program is read until the user has one.
void TestControlDataFile::readOnlyProgramFolderSendsTheFileToTheUsersFolder()
{
    QFETCH(bool, programFileThere);
    const UnprivilegedUser user;
    if (!user.available())
        QSKIP("no unprivileged user to run as");
    PlacesTree tree(user);
    QVERIFY(tree.valid());
    if (programFileThere) {
        QVERIFY(WriteBytes(tree.places.programFile, OldContent));
        QVERIFY(SetMode(tree.places.programFile, 0444));
    }
    QVERIFY(SetMode(tree.programFolder, 0555));

    const auto outcome = user.Run([&] {
        const QString before = ControlDataReadPath(tree.places);
        const QString saved = Outcome([&] { SaveControlDataFile(tree.places, NewContent); });
        return before + '|' + saved + '|' + ControlDataReadPath(tree.places);
    });
    const QString readFirst = programFileThere ? tree.places.programFile : QString();
    QCOMPARE(outcome, readFirst + "|ok|" + tree.places.userFile);
    QCOMPARE(ReadBytes(tree.places.userFile), NewContent);
    QCOMPARE(ReadBytes(tree.places.programFile),
             programFileThere ? OldContent : QByteArray("<missing>"));
}

// The worksheet reads the user's file at start when the program's folder holds none, prefers
// the one beside the program, and "Cancella Dati" deletes both.
void TestControlDataFile::worksheetReadsTheUsersFileWhenTheProgramFolderHasNone()
{
    QTemporaryDir dataHome;
    const std::optional<QByteArray> savedDataHome =
        qEnvironmentVariableIsSet("XDG_DATA_HOME") ? std::optional(qgetenv("XDG_DATA_HOME"))
                                                   : std::nullopt;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const bool inDataHome = userFolder.startsWith(dataHome.path());
    const QString userFile = QDir(userFolder).filePath("peltaro_it.txt");
    const bool written = QDir().mkpath(userFolder) && WriteBytes(userFile, "1 2 3 4 5 6 7 8 ");

    peltaro::testing::WorksheetFixture f;
    f.Create();
    const QStringList fromUser = f.InputTexts();
    const QByteArray programContent("9 8 7 6 5 4 ");
    f.Create(&programContent);
    const QStringList fromProgram = f.InputTexts();
    f.Click("btnclearData");
    const bool userFileLeft = QFileInfo::exists(userFile);
    const bool programFileLeft = QFileInfo::exists(f.DataPath());
    if (savedDataHome)
        qputenv("XDG_DATA_HOME", *savedDataHome);
    else
        qunsetenv("XDG_DATA_HOME");

    QVERIFY(inDataHome);
    QVERIFY(written);
    QCOMPARE(fromUser, (QStringList{"1", "2", "3", "4", "5", "6", "", ""}));
    QCOMPARE(fromProgram, (QStringList{"9", "8", "7", "6", "5", "4", "", ""}));
    QVERIFY(!userFileLeft);
    QVERIFY(!programFileLeft);
}

void TestControlDataFile::programUnderASystemPrefixUsesTheUsersFolder_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("besideTheProgram");
    // Writable or not for this user (root may write /usr/bin): an installed program leaves no
    // file there.
    QTest::newRow("/usr/bin") << "/usr/bin" << false;
    QTest::newRow("/usr/local/bin") << "/usr/local/bin" << false;
    QTest::newRow("/opt") << "/opt/peltaro/bin" << false;
    QTest::newRow("/bin, a link into /usr") << "/bin" << !QFileInfo("/bin").isSymLink();
    QTest::newRow("a build or copied folder") << QDir::tempPath() << true;
    QTest::newRow("a folder merely named like one") << QDir::tempPath() + "/usr" << true;
}

void TestControlDataFile::programUnderASystemPrefixUsesTheUsersFolder()
{
    QFETCH(QString, programFolder);
    QFETCH(bool, besideTheProgram);
    const ControlDataPlaces places = ControlDataPlacesOf(programFolder, "peltaro_it.txt");
    QVERIFY(!places.userFile.isEmpty());
    QCOMPARE(ProgramFolderTakesDataFile(places), besideTheProgram);
}

QTEST_MAIN(TestControlDataFile)
#include "tst_control_data_file.moc"
