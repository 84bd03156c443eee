// Several QtTest classes in one program. Each class is still run on its own, in a process of its
// own: the program's first argument names it (the file name of its source, "tst_x" for
// tst_x.cpp), the other arguments go to QTest as usual. One program per folder of window tests
// compiles and links once what every class of the folder shares, instead of once per class.
//
// This header is included before each source of such a program (the folder's precompiled header
// ends with it). It makes QTEST_MAIN and QTEST_GUILESS_MAIN register the class with the shared
// main (qt_test_main.cpp) instead of defining main, so a test class is written as any QtTest
// class is; the class name must be a plain identifier (it names the registration). A class that
// must prepare something before its application exists gives itself a static initMain(), as
// QTest allows.
#pragma once

#include <QtTest/QTest>

#include "tests/support/qt_test_registry.h"

// What QTest's own main does (the application, its 96-dpi attribute, the test data's folder),
// in a function registered under the source's name.
#define PELTARO_QTEST_REGISTER(TestObject, ...)                                               \
    static int peltaroQtTestMain_##TestObject(int argc, char* argv[])                       \
    {                                                                                         \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                    \
        __VA_ARGS__                                                                           \
        TestObject tc;                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                            \
        return QTest::qExec(&tc, argc, argv);                                                 \
    }                                                                                         \
    [[maybe_unused]] static const bool peltaroQtTestRegistered_##TestObject =                 \
        peltaro::testing::RegisterQtTest(__FILE__, &peltaroQtTestMain_##TestObject);

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject) PELTARO_QTEST_REGISTER(TestObject, QTEST_MAIN_SETUP())
#undef QTEST_GUILESS_MAIN
#define QTEST_GUILESS_MAIN(TestObject) \
    PELTARO_QTEST_REGISTER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#undef QTEST_APPLESS_MAIN
#define QTEST_APPLESS_MAIN(TestObject) PELTARO_QTEST_REGISTER(TestObject)
