# Helpers shared by every folder's build file.

# Layers below the editor must never see QtWidgets. Linking only QtCore/QtGui keeps
# <QWidget> off the include path, but Qt's top include folder still resolves
# <QtWidgets/...>; a folder of stand-in headers that stop the build shadows those.
set(ORVELLE_NO_WIDGETS_DIR ${CMAKE_BINARY_DIR}/no-widgets)
if(NOT EXISTS ${ORVELLE_NO_WIDGETS_DIR}/QtWidgets)
  get_target_property(_widgets_includes Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  foreach(_dir IN LISTS _widgets_includes)
    if(_dir MATCHES "/QtWidgets$")
      file(GLOB _headers RELATIVE ${_dir} ${_dir}/*)
      foreach(_h IN LISTS _headers)
        if(NOT IS_DIRECTORY ${_dir}/${_h})
          file(WRITE ${ORVELLE_NO_WIDGETS_DIR}/QtWidgets/${_h}
            "#error \"QtWidgets is not available in this layer: keep widgets in the editor and above\"\n")
        endif()
      endforeach()
    endif()
  endforeach()
endif()

# orvelle_core_library(name SOURCES ... [PUBLIC ...] [PRIVATE ...])
# A static library of a layer below the editor: QtCore/QtGui at most, no widgets. PUBLIC
# names what the library's own headers include (its users need it too), PRIVATE what only
# its sources use. The guard is private: the library's own sources cannot include
# QtWidgets, while a widget target above may still link it (each core library carries
# its own guard, so no core code escapes it through another).
function(orvelle_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} BEFORE PRIVATE ${ORVELLE_NO_WIDGETS_DIR})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# orvelle_ui_library(name SOURCES ... [PUBLIC ...] [PRIVATE ...]): a library that may use
# widgets; Qt6::Widgets is named like any other dependency, PUBLIC where its headers
# include widget headers.
function(orvelle_ui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# Every test program is one or two files that would each parse gtest and Qt's headers
# anew: most of a fresh build's time. They share two precompiled headers instead, one
# without widgets and one with them, each owned by a program of its own built with the
# same flags as the tests. (Should a test's flags ever make a header unusable, the
# compiler reads the headers as text again: slower, never wrong.)
option(ORVELLE_TEST_PCH "Share precompiled headers among the test programs" ON)
set(ORVELLE_PCH_CORE <gtest/gtest.h> <gmock/gmock.h> <QByteArray> <QCoreApplication> <QDir> <QFile>
    <QFileInfo> <QList> <QString> <QStringList> <QTemporaryDir> <algorithm> <functional> <map> <memory>
    <string> <vector>)
set(ORVELLE_PCH_WIDGETS ${ORVELLE_PCH_CORE} <QAction> <QApplication> <QColor> <QComboBox> <QDialog>
    <QImage> <QLabel> <QLineEdit> <QMainWindow> <QMdiArea> <QMenu> <QMessageBox> <QPainter>
    <QPushButton> <QSignalSpy> <QTest> <QTimer> <QToolButton> <QWidget>)
# A precompiled header is only taken where the command line's macros match those it was
# made with, and Qt's test library defines two that name each test's own folders (for
# QFINDTESTDATA, which no test here uses): they go, so that all widget tests share one.
if(ORVELLE_TEST_PCH AND TARGET Qt6::Test)
  set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
endif()

# The owner of the shared header for tests with or without widgets; sets ORVELLE_PCH_OWNER.
function(orvelle_test_pch_owner widgets)
  if(widgets)
    set(_owner orvelle_test_pch_widgets)
  else()
    set(_owner orvelle_test_pch_core)
  endif()
  set(ORVELLE_PCH_OWNER ${_owner} PARENT_SCOPE)
  if(TARGET ${_owner})
    return()
  endif()
  add_executable(${_owner} ${CMAKE_SOURCE_DIR}/tests/support/TestPch.cpp)
  if(widgets)
    target_link_libraries(${_owner} PRIVATE GTest::gmock GTest::gtest Qt6::Widgets Qt6::Test)
    target_precompile_headers(${_owner} PRIVATE ${ORVELLE_PCH_WIDGETS})
  else()
    target_link_libraries(${_owner} PRIVATE GTest::gmock GTest::gtest Qt6::Core)
    target_include_directories(${_owner} BEFORE PRIVATE ${ORVELLE_NO_WIDGETS_DIR})
    target_precompile_headers(${_owner} PRIVATE ${ORVELLE_PCH_CORE})
  endif()
  set_target_properties(${_owner} PROPERTIES AUTOMOC OFF)
endfunction()

# orvelle_test(name SOURCES ... [LIBS ...] [WIDGETS])
# One GoogleTest program; every case becomes a CTest test. Tests never touch the real
# home folder: the fixtures point HOME and XDG_CONFIG_HOME at temporary folders.
# WIDGETS tests get a main of their own that makes a QApplication before the cases run;
# the others keep the guard against QtWidgets headers and gtest's own main.
function(orvelle_test name)
  cmake_parse_arguments(ARG "WIDGETS" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/WidgetTestMain.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest Qt6::Widgets Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    target_include_directories(${name} BEFORE PRIVATE ${ORVELLE_NO_WIDGETS_DIR})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(ORVELLE_TEST_PCH)
    orvelle_test_pch_owner("${ARG_WIDGETS}")
    target_link_libraries(${name} PRIVATE Qt6::Core)
    target_precompile_headers(${name} REUSE_FROM ${ORVELLE_PCH_OWNER})
    # The file that gathers the generated meta-object code needs none of it.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # ORVELLE_COST_<name>, set by the caller for programs whose cases take long: ctest starts
  # the costliest first, so that a long case does not run alone at the end of a fresh run.
  set(_cost 0)
  if(DEFINED ORVELLE_COST_${name})
    set(_cost ${ORVELLE_COST_${name}})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
               COST ${_cost}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# orvelle_benchmark(name SOURCES ... [LIBS ...])
function(orvelle_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# orvelle_tests_in_folder(prefix LIBS ... [WIDGETS])
# One test program per *_test.cpp in the calling folder, named <prefix>_<file stem>.
function(orvelle_tests_in_folder prefix)
  cmake_parse_arguments(ARG "WIDGETS" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(_src IN LISTS _tests)
    get_filename_component(_stem ${_src} NAME_WE)
    if(ARG_WIDGETS)
      orvelle_test(${prefix}_${_stem} SOURCES ${_src} LIBS ${ARG_LIBS} WIDGETS)
    else()
      orvelle_test(${prefix}_${_stem} SOURCES ${_src} LIBS ${ARG_LIBS})
    endif()
  endforeach()
endfunction()
