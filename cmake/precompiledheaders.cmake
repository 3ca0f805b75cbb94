# Qt's and GoogleTest's headers are most of what the window's sources and the tests compile: each Qt-heavy target
# parses them once, as a precompiled header, instead of once per source file. Only the speed of the build changes:
# every source still includes what it uses. CODARVINE_PCH=OFF builds without them.
option(CODARVINE_PCH "Precompile the Qt and GoogleTest headers of the Qt-heavy targets" ON)
if(NOT CODARVINE_PCH)
    return()
endif()

set(_qt_core_headers <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer> <QtCore/QFile>
                     <QtCore/QDir> <QtCore/QDateTime> <QtCore/QSettings> <QtCore/QCoreApplication>)
set(_qt_widgets_headers ${_qt_core_headers} <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QLineEdit>
                        <QtWidgets/QLabel> <QtWidgets/QComboBox> <QtWidgets/QMenu> <QtWidgets/QMessageBox>
                        <QtWidgets/QGroupBox> <QtWidgets/QPushButton>)

function(_codarvine_pch target)
    if(TARGET ${target})
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

_codarvine_pch(codarvine_gui ${_qt_widgets_headers})
_codarvine_pch(gui_tests ${_qt_widgets_headers} <QtTest/QTest> <gtest/gtest.h>)
_codarvine_pch(reader_tests ${_qt_core_headers} <gtest/gtest.h>)
_codarvine_pch(codarvine_reader ${_qt_core_headers})
