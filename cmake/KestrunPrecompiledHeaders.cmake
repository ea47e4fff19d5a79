# Precompiled headers: the standard, Qt and GoogleTest headers most sources include, parsed once per
# family of targets that compile with the same flags instead of once per translation unit.
#
# A family is the kind of target (library or test program) and the Qt modules it compiles against
# (QtCore only, or QtGui and QtWidgets too; tests also QtTest). Each family has a small owner target
# that builds the header with the family's flags; the libraries and test programs reuse it. A target
# sees only headers of modules it links, so a console library gains no Widgets declarations.
#
# ccache caches the precompiled header and the sources that use it when its sloppiness allows
# precompiled headers (set on the compiler launcher in KestrunHelpers.cmake).

option(KESTRUN_PCH "Precompiled headers for the standard, Qt and GoogleTest headers" ON)

set(KESTRUN_PCH_STD <algorithm> <cstdint> <cstdio> <cstring> <functional> <map> <memory> <string>
                    <utility> <vector>)
set(KESTRUN_PCH_CORE <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject>
                     <QPointer> <QRegularExpression> <QString> <QStringList> <QTimer>)
set(KESTRUN_PCH_WIDGETS <QAction> <QApplication> <QComboBox> <QHBoxLayout> <QHeaderView> <QLabel>
                        <QLineEdit> <QPainter> <QPushButton> <QToolButton> <QVBoxLayout> <QWidget>)
set(KESTRUN_PCH_TEST <gtest/gtest.h> <QProcess> <QTemporaryDir>)
set(KESTRUN_PCH_QTEST <QSignalSpy>)

# The Qt modules whose headers a target compiles against: its own links and what they pass on.
function(kestrun_pch_qt_modules target out_var)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(seen)
  set(modules)
  set(queue ${libs})
  while(queue)
    list(POP_FRONT queue lib)
    if(NOT lib OR lib MATCHES "^\\$<LINK_ONLY:" OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib MATCHES "^Qt6?::(.+)$")
      list(APPEND modules ${CMAKE_MATCH_1})
    endif()
    if(TARGET ${lib})
      get_target_property(next ${lib} INTERFACE_LINK_LIBRARIES)
      if(next)
        list(APPEND queue ${next})
      endif()
    endif()
  endwhile()
  set(${out_var} ${modules} PARENT_SCOPE)
endfunction()

# The owner of a family's header: built with the flags kestrun_add_library or kestrun_add_test give.
function(kestrun_pch_owner family kind widgets qtest)
  set(owner kestrun_pch_${family})
  if(TARGET ${owner})
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/pch/${family}.cpp)
  if(kind STREQUAL "test")
    file(CONFIGURE OUTPUT ${src} CONTENT "int main() { return 0; }\n")
    add_executable(${owner} EXCLUDE_FROM_ALL ${src})
    target_link_libraries(${owner} PRIVATE GTest::gtest)
    kestrun_test_compile_options(${owner})
  else()
    file(CONFIGURE OUTPUT ${src} CONTENT "// Owner of a precompiled header\n")
    add_library(${owner} OBJECT EXCLUDE_FROM_ALL ${src})
  endif()
  set_target_properties(${owner} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
  kestrun_target_defaults(${owner})
  set(headers ${KESTRUN_PCH_STD} ${KESTRUN_PCH_CORE})
  target_link_libraries(${owner} PRIVATE Qt6::Core)
  if(widgets)
    list(APPEND headers ${KESTRUN_PCH_WIDGETS})
    target_link_libraries(${owner} PRIVATE Qt6::Gui Qt6::Widgets)
  endif()
  if(kind STREQUAL "test")
    list(APPEND headers ${KESTRUN_PCH_TEST})
    if(qtest)
      list(APPEND headers ${KESTRUN_PCH_QTEST})
      target_link_libraries(${owner} PRIVATE Qt6::Test)
      kestrun_pch_no_testcase_dirs(${owner})
    endif()
  endif()
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(${owner} PRIVATE ${headers})
endfunction()

# QtTest names each target's own folders in macros its headers test (for QFINDTESTDATA, which the
# tests do not use), so no two test programs could share a header that includes it.
function(kestrun_pch_no_testcase_dirs target)
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

# Every target of the given folders and below.
function(kestrun_pch_targets dir out_var)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kestrun_pch_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

# Called once all targets exist: each library and test program reuses its family's header.
function(kestrun_precompile_headers)
  if(NOT KESTRUN_PCH)
    return()
  endif()
  kestrun_pch_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(kind ${target} KESTRUN_KIND)
    if(NOT kind OR kind STREQUAL "program")
      continue()
    endif()
    kestrun_pch_qt_modules(${target} modules)
    if(NOT "Core" IN_LIST modules)
      continue()
    endif()
    # A Qt switch of its own (QT_USE_QSTRINGBUILDER, ...) changes the headers: the shared one would
    # not be used.
    get_target_property(defines ${target} COMPILE_DEFINITIONS)
    if(defines MATCHES "(^|;)QT_")
      continue()
    endif()
    set(widgets OFF)
    set(qtest OFF)
    set(family ${kind}_core)
    if("Widgets" IN_LIST modules)
      set(widgets ON)
      set(family ${kind}_widgets)
    endif()
    if(kind STREQUAL "test" AND "Test" IN_LIST modules)
      set(qtest ON)
      set(family ${family}_qtest)
      kestrun_pch_no_testcase_dirs(${target})
    endif()
    kestrun_pch_owner(${family} ${kind} ${widgets} ${qtest})
    target_precompile_headers(${target} REUSE_FROM kestrun_pch_${family})
  endforeach()
endfunction()
