// The program takes its decimal separator from the user's regional settings in the
// environment; ctest runs this once with an Italian and once with an English locale.
#include <QTest>

#include "app/program_windows.h"

class TestProgramLocale : public QObject {
    Q_OBJECT

private slots:
    void separatorComesFromTheEnvironment()
    {
        const QByteArray expected = qgetenv("EXPECTED_DECIMAL_SEPARATOR");
        QCOMPARE(expected.size(), 1);
        QCOMPARE(peltaro::LocaleDecimalSeparator(), expected.front());
    }
};

QTEST_MAIN(TestProgramLocale)
#include "tst_program_locale.moc"
