# Tests of the Windows build, run under Wine on the build machine: the unit
# tests that need no POSIX system, the whole-run fixtures, and a sample of the
# shared conformance cases.

# GoogleTest is built from Debian's sources for the target.
set(KETLAP_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, built with the program")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KETLAP_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)

set(KETLAP_PORTABLE_TESTS
  tests/general/text_compare_test.cpp
  tests/io/errors/floating_point_test.cpp
  tests/io/errors/run_time_error_test.cpp
  tests/io/format/compile_format_test.cpp
  tests/io/format/fixed_output_test.cpp
  tests/io/format/input_field_test.cpp
  tests/io/format/read_paths_test.cpp
  tests/io/format/walk_format_test.cpp
  tests/io/list/list_reader_test.cpp
  tests/io/number/conversions_file_test.cpp
  tests/io/number/convert_test.cpp
  tests/io/number/decimal_form_test.cpp
  tests/io/number/double_from_decimal_test.cpp
  tests/io/number/multiply_real80_test.cpp
  tests/io/number/power_of_ten_table_test.cpp
  tests/io/number/kernels/kernels_test.cpp
  tests/io/number/kernels/scan_run_form_test.cpp
  tests/ketlap/class_index_test.cpp
  tests/startup/command_line_test.cpp
  tests/startup/options_test.cpp
  tests/support/files.cpp
  tests/support/formatted_reads.cpp)
file(GLOB KETLAP_WINDOWS_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/*.cpp)
add_executable(ketlap_tests ${KETLAP_PORTABLE_TESTS} ${KETLAP_WINDOWS_TESTS})
target_link_libraries(ketlap_tests PRIVATE ketlap_driver gtest gmock gtest_main)
target_compile_definitions(ketlap_tests PRIVATE
  KETLAP_BINARY="$<TARGET_FILE:ketlap>"
  KETLAP_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
add_dependencies(ketlap_tests ketlap)

# Windows programs run under Wine with a quiet prefix of their own in the
# build folder; Wine makes it on first use.
find_program(KETLAP_WINE NAMES wine wine64)
find_program(KETLAP_WINESERVER NAMES wineserver wineserver64)
set(KETLAP_SCRIPT_PERMISSIONS
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(KETLAP_WINE_SETTINGS
  "export WINEPREFIX='${CMAKE_BINARY_DIR}/wine-prefix' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='")
set(KETLAP_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
file(GENERATE OUTPUT ${KETLAP_WINE_RUN}
  CONTENT "#!/bin/sh
# Runs a Windows program under Wine in this build folder's own prefix.
${KETLAP_WINE_SETTINGS}
exec '${KETLAP_WINE}' \"$@\"
" ${KETLAP_SCRIPT_PERMISSIONS})
# Without a session, every program started would start Wine's own services,
# which hold its output pipes open for seconds after it ends.
set(KETLAP_WINE_SESSION ${CMAKE_BINARY_DIR}/wine-session)
file(GENERATE OUTPUT ${KETLAP_WINE_SESSION}
  CONTENT "#!/bin/sh
# wine-session start: keeps Wine and its services running (up to five idle
# minutes) for the programs run after it; wine-session stop: ends them.
${KETLAP_WINE_SETTINGS}
case \"$1\" in
start)
  # Make or update the prefix first: that may restart Wine.
  '${KETLAP_WINESERVER}' -k 2>/dev/null
  '${KETLAP_WINE}' wineboot </dev/null >/dev/null 2>&1 || exit 1
  '${KETLAP_WINESERVER}' -k 2>/dev/null
  '${KETLAP_WINESERVER}' -w </dev/null >/dev/null 2>&1
  # The server lives on in the background: it must not hold our output open.
  '${KETLAP_WINESERVER}' -p300 </dev/null >/dev/null 2>&1 || exit 1
  exec '${KETLAP_WINE}' wineboot </dev/null >/dev/null 2>&1 ;;
stop) '${KETLAP_WINESERVER}' -k 2>/dev/null; exit 0 ;;
*) echo 'usage: wine-session start|stop' >&2; exit 2 ;;
esac
" ${KETLAP_SCRIPT_PERMISSIONS})
# ketlap.exe under Wine, for the scripts that run whole programs.
set(KETLAP_UNDER_WINE ${CMAKE_BINARY_DIR}/ketlap-wine)
file(GENERATE OUTPUT ${KETLAP_UNDER_WINE}
  CONTENT "#!/bin/sh
exec '${KETLAP_WINE_RUN}' '$<TARGET_FILE:ketlap>' \"$@\"
" ${KETLAP_SCRIPT_PERMISSIONS})

# The first start of Wine makes its prefix, which may take a minute.
add_test(NAME wine_session_start COMMAND ${KETLAP_WINE_SESSION} start)
add_test(NAME wine_session_stop COMMAND ${KETLAP_WINE_SESSION} stop)
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine)

set_target_properties(ketlap_tests PROPERTIES CROSSCOMPILING_EMULATOR ${KETLAP_WINE_RUN})
add_test(NAME ketlap_tests COMMAND ketlap_tests)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The shipped example prints the totals README.md shows, the bytes the Linux
# build prints, and leaves its files as they were.
add_test(NAME shipped_example
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_shipped_example.py
          ${KETLAP_UNDER_WINE} ${CMAKE_SOURCE_DIR})

add_test(NAME whole_run_fixtures
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/run_fixtures.py ${KETLAP_UNDER_WINE}
          ${CMAKE_SOURCE_DIR}/tests/whole_run/fixtures ${CMAKE_SOURCE_DIR}/tests/windows/known_differences.txt)

# The shared conformance cases lie beside the source tree (../shared), as the
# workspace and CI lay them out; a plain clone has none and runs without them.
get_filename_component(KETLAP_SHARED_CONFORMANCE ${CMAKE_SOURCE_DIR}/../shared/conformance ABSOLUTE)
set(KETLAP_CONFORMANCE_CASES ${KETLAP_SHARED_CONFORMANCE}
  CACHE PATH "The shared conformance material (run_cases.py, cases/)")
if(EXISTS ${KETLAP_CONFORMANCE_CASES}/run_cases.py)
  add_test(NAME conformance_sample
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/run_windows_sample.py ${KETLAP_UNDER_WINE}
            ${KETLAP_CONFORMANCE_CASES} ${CMAKE_SOURCE_DIR}/tests/windows/known_differences.txt)
  set_tests_properties(conformance_sample PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 1800)
else()
  message(STATUS "No conformance cases at ${KETLAP_CONFORMANCE_CASES}: their Windows sample is left out")
endif()
set_tests_properties(ketlap_tests shipped_example whole_run_fixtures PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900)
