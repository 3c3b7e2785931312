# Build helpers shared by every folder.

# Precompiled headers: the Qt, QCoro and JSON headers nearly every file includes, parsed once per
# library (and once for all the tests) instead of once per file, a quarter to a third of a file's
# compile. CI turns them on for its one cold build (scripts/test.sh); off by default, because a
# precompiled header hides a missing include that a build without it reports, and because ccache
# caches such compiles only with its pch_defines,time_macros sloppiness, which the test script
# sets for its own run and nobody's ccache configuration carries.
option(VELMORA_PCH "Precompile the Qt, QCoro and JSON headers most files include" OFF)
# Each set adds to the one before; no widget before the last: the state library must not see one.
set(VELMORA_PCH_CORE
    <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject> <QSet> <QString>
    <QStringList> <QUrl> <QVariant> <QtDebug> <nlohmann/json.hpp>
    <algorithm> <chrono> <functional> <memory> <optional> <variant> <vector>)
set(VELMORA_PCH_STATE ${VELMORA_PCH_CORE}
    <QColor> <QLoggingCategory> <QNetworkAccessManager> <QNetworkReply> <QPointer> <QTimer>
    <QCoroTask> <QCoroNetworkReply>)
set(VELMORA_PCH_WIDGETS ${VELMORA_PCH_STATE}
    <QAbstractButton> <QApplication> <QFrame> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit>
    <QMouseEvent> <QPainter> <QPainterPath> <QPlainTextEdit> <QPushButton> <QScrollArea>
    <QScrollBar> <QStackedWidget> <QToolButton> <QVBoxLayout> <QWidget>)

#   velmora_precompile(target CORE|STATE|WIDGETS)  target precompiles that set for itself
#   velmora_precompile(target REUSE other)  target uses other's: their flags that reach the
#                                           headers (defines, -fPIC, -g) must be the same
# A header that cannot be used is reported, not fatal: the file then compiles the set as text.
function(velmora_precompile target kind)
    if(NOT VELMORA_PCH)
        return()
    endif()
    if(kind STREQUAL "REUSE")
        target_precompile_headers(${target} REUSE_FROM ${ARGV2})
    else()
        target_precompile_headers(${target} PRIVATE ${VELMORA_PCH_${kind}})
    endif()
    target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
endfunction()

function(velmora_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    if(VELMORA_SANITIZE)
        # The sanitizers' instrumentation makes GCC warn about code it no longer sees through
        # (std::regex, QByteArray's empty buffer); the normal build keeps these warnings, and
        # AddressSanitizer checks the same at run time.
        target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized -Wno-array-bounds)
    endif()
    if(VELMORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# One native plug-in library: lib<id>_plugin.so beside the program.
function(add_native_plugin id)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${id}_plugin SHARED ${ARG_SOURCES})
    target_link_libraries(${id}_plugin PRIVATE engine Qt6::Widgets ${ARG_LIBS})
    target_include_directories(${id}_plugin PRIVATE ${PROJECT_SOURCE_DIR}/plugins/include)
    set_target_properties(${id}_plugin PROPERTIES CXX_VISIBILITY_PRESET hidden BUILD_RPATH "$ORIGIN")
    velmora_warnings(${id}_plugin)
    set_property(GLOBAL APPEND PROPERTY VELMORA_PLUGINS ${id}_plugin)
endfunction()

# One test program per file group, run by CTest. Widget tests render off screen.
#   add_app_test(name SOURCES a.cpp [LIBS ...] [ENV VAR=value ...] [LABELS ...] [SHARDS n])
# With SHARDS, CTest runs the program as n tests, name_1 to name_n, each with every n-th of its
# test functions (tests/support/run_shard.cmake), so that a long program spreads over the cores.
function(add_app_test name)
    cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    add_executable(test_${name} ${ARG_SOURCES})
    target_link_libraries(test_${name} PRIVATE Qt6::Test Qt6::Widgets ${ARG_LIBS})
    # Tests of the application start with its wiring and get the clock they move; against the fake
    # backend, also the shared fixtures (tests/support).
    if("app_lib" IN_LIST ARG_LIBS)
        target_link_libraries(test_${name} PRIVATE test_wiring)
    endif()
    if("app_lib" IN_LIST ARG_LIBS OR "app_state" IN_LIST ARG_LIBS)
        target_link_libraries(test_${name} PRIVATE test_clock)
        if("fake_backend_lib" IN_LIST ARG_LIBS)
            target_link_libraries(test_${name} PRIVATE test_support)
        endif()
    endif()
    target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # The tests of the application share one precompiled header (tests/support).
    if("app_lib" IN_LIST ARG_LIBS OR "app_state" IN_LIST ARG_LIBS)
        velmora_precompile(test_${name} REUSE test_pch)
        # A test's classes are moc'ed into its own file, which leaves the generated one empty: not
        # worth loading the precompiled header for.
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/test_${name}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    velmora_warnings(test_${name})
    set(tests ${name})
    if(ARG_SHARDS)
        set(tests)
        foreach(shard RANGE 1 ${ARG_SHARDS})
            add_test(NAME ${name}_${shard}
                COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:test_${name}> -DSHARD=${shard}
                        -DSHARDS=${ARG_SHARDS} -P ${PROJECT_SOURCE_DIR}/tests/support/run_shard.cmake)
            list(APPEND tests ${name}_${shard})
        endforeach()
    else()
        add_test(NAME ${name} COMMAND test_${name})
    endif()
    set_tests_properties(${tests} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;${ARG_ENV}"
        TIMEOUT 300)
    if(ARG_LABELS)
        set_tests_properties(${tests} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()

# Under the sanitizers, a test that loads a library which cannot run clean under them gets that
# library's exceptions and no other test does: tests/sanitizers/<library>.lsan.supp (leaks, added
# to the common lsan.supp) and <library>.ubsan.supp, and the AddressSanitizer options below.
#   velmora_sanitizer_exceptions(test LIBRARIES web_engine|x11|gl|media ...)
function(velmora_sanitizer_exceptions test)
    cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
    if(NOT VELMORA_SANITIZE)
        return()
    endif()
    set(source ${PROJECT_SOURCE_DIR}/tests/sanitizers)
    set(target ${CMAKE_BINARY_DIR}/sanitizers)
    file(READ ${source}/lsan.supp lsan)
    set(ubsan "")
    set(asan "")
    set(read ${source}/lsan.supp)
    foreach(library IN LISTS ARG_LIBRARIES)
        file(READ ${source}/${library}.lsan.supp text)
        string(APPEND lsan "\n${text}")
        list(APPEND read ${source}/${library}.lsan.supp)
        if(EXISTS ${source}/${library}.ubsan.supp)
            file(READ ${source}/${library}.ubsan.supp text)
            string(APPEND ubsan "${text}")
            list(APPEND read ${source}/${library}.ubsan.supp)
        endif()
        if(library STREQUAL "web_engine")
            # Chromium deletes objects through a base without a virtual destructor (sized delete of
            # the wrong size); its frames lack frame pointers, so leaks are unwound the slow way
            # to reach the library's name.
            string(APPEND asan ":new_delete_type_mismatch=0:fast_unwind_on_malloc=0")
        elseif(library STREQUAL "gl")
            # The GL driver's frames lack frame pointers: the slow unwinder reaches libGLX.
            string(APPEND asan ":fast_unwind_on_malloc=0")
        endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${read})
    file(WRITE ${target}/${test}.lsan.supp "${lsan}")
    set(changes "LSAN_OPTIONS=set:suppressions=${target}/${test}.lsan.supp:print_suppressions=0")
    if(ubsan)
        file(WRITE ${target}/${test}.ubsan.supp "${ubsan}")
        list(APPEND changes "UBSAN_OPTIONS=string_append::suppressions=${target}/${test}.ubsan.supp")
    endif()
    if(asan)
        list(APPEND changes "ASAN_OPTIONS=string_append:${asan}")
    endif()
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${changes})
endfunction()
