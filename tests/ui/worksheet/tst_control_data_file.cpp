// The data file's content, its reader's token rules and the display of the values read back.
#include <cmath>
#include <limits>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/worksheet/worksheet_fixture.h"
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
};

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

QTEST_MAIN(TestControlDataFile)
#include "tst_control_data_file.moc"
