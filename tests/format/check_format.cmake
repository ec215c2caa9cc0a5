# Every tracked C++ source and header matches .clang-format. Run as a test:
#   cmake -DSOURCE_DIR=<repo> -DCLANG_FORMAT=<clang-format> -P check_format.cmake
# Exits 77 (skipped) where the formatter or git is missing, as on a machine without the tools.
if(NOT CLANG_FORMAT OR NOT EXISTS "${CLANG_FORMAT}")
    message("clang-format not found: the format check is skipped")
    cmake_language(EXIT 77)
endif()
find_program(GIT git)
if(NOT GIT)
    message("git not found: the format check is skipped")
    cmake_language(EXIT 77)
endif()
execute_process(COMMAND ${GIT} ls-files -- "*.cpp" "*.h"
                WORKING_DIRECTORY "${SOURCE_DIR}"
                OUTPUT_VARIABLE tracked RESULT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT listed EQUAL 0 OR tracked STREQUAL "")
    message("not a git checkout: the format check is skipped")
    cmake_language(EXIT 77)
endif()
string(REPLACE "\n" ";" files "${tracked}")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                WORKING_DIRECTORY "${SOURCE_DIR}"
                RESULT_VARIABLE formatted ERROR_VARIABLE complaints)
if(NOT formatted EQUAL 0)
    message(FATAL_ERROR "These sources do not match .clang-format (run clang-format -i on them):\n"
                        "${complaints}")
endif()
