# Precompiled Qt headers. Almost all the compile time of a Qt source file goes into parsing Qt's
# headers; parsing them once per build and loading the result in every Qt source file cuts the
# build of the window program to a fraction (README: "How long the commands take").
#
# peltaro_qt_pch(TARGET) precompiles the Qt headers of the windows for TARGET.
# peltaro_qt_test_pch(TARGET) makes TARGET (a QtTest program) reuse one header precompiled with
# QtTest's, so the small test programs of one folder share a single precompiled header.
# -DPELTARO_PCH=OFF builds without them (for checking that every file includes what it uses).
option(PELTARO_PCH "Precompile the Qt headers of the Qt targets" ON)

set(PELTARO_QT_PCH_HEADERS
    <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDir>
    <QtCore/QEvent> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QLocale> <QtCore/QObject>
    <QtCore/QPointer> <QtCore/QString> <QtCore/QStringList>
    <QtGui/QFont> <QtGui/QFontMetricsF> <QtGui/QGuiApplication> <QtGui/QImage>
    <QtGui/QKeyEvent> <QtGui/QPainter> <QtGui/QScreen> <QtGui/QTextCursor>
    <QtGui/QTextDocument>
    <QtWidgets/QApplication> <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QMainWindow>
    <QtWidgets/QMenu> <QtWidgets/QMenuBar> <QtWidgets/QPlainTextEdit> <QtWidgets/QPushButton>
    <QtWidgets/QRadioButton> <QtWidgets/QWidget>)

function(peltaro_qt_pch target)
    if(PELTARO_PCH)
        target_precompile_headers(${target} PRIVATE ${PELTARO_QT_PCH_HEADERS})
    endif()
endfunction()

# The QtTest programs: one header per folder, precompiled in a small object library that links
# what every window test links (same compile options and definitions, so the header is valid for
# them all; QtTest defines the folder itself, QT_TESTCASE_BUILDDIR, hence one per folder).
# With CLASSES, TARGET is a program of several test classes: its header ends with
# tests/support/qt_test_main.h, which makes QTEST_MAIN register the class with the shared main
# (without precompiled headers the program's sources include it first).
function(peltaro_qt_test_pch target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "CLASSES" "" "")
    set(extra)
    set(suffix)
    if(arg_CLASSES)
        set(extra "${PROJECT_SOURCE_DIR}/tests/support/qt_test_main.h")
        set(suffix _classes)
    endif()
    if(NOT PELTARO_PCH)
        if(arg_CLASSES)
            target_compile_options(${target} PRIVATE -include ${extra})
        endif()
        return()
    endif()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "peltaro_qt_pch_${folder}${suffix}" carrier)
    if(NOT TARGET ${carrier})
        set(source ${CMAKE_CURRENT_BINARY_DIR}/${carrier}.cpp)
        file(WRITE ${source} "// Carries the precompiled header shared by this folder's tests.\n")
        add_library(${carrier} OBJECT ${source})
        target_link_libraries(${carrier} PRIVATE peltaro_ui peltaro_test_support Qt6::Test
                                                 peltaro_warnings)
        target_precompile_headers(${carrier} PRIVATE
            ${PELTARO_QT_PCH_HEADERS} <QtTest/QTest> <QtTest/QSignalSpy> ${extra})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${carrier})
    peltaro_moc_file_without_pch(${target})
endfunction()

# AUTOMOC compiles one more file per target, mocs_compilation.cpp. A test class's moc output is
# included by its own source, so that file is empty, and loading the precompiled header into it
# would cost more than the rest of its compilation (about 2.5 s of CPU under the sanitizers).
function(peltaro_moc_file_without_pch target)
    set_source_files_properties(
        ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
