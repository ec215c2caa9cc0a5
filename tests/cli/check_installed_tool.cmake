# Installs the build into a fresh prefix and checks the installed vellicor-scan: it needs no Qt
# library (ldd lists every library it loads, those of its libraries included), every library it
# needs is found, and it answers a typed board from the installed word list exactly as the built
# tool answers it from the source tree's. Run by ctest with -DBUILD_DIR, -DPREFIX, -DBUILT_TOOL.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(tool "${PREFIX}/bin/vellicor-scan")
execute_process(COMMAND ldd "${tool}" RESULT_VARIABLE status OUTPUT_VARIABLE libraries
                ERROR_VARIABLE libraries)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd ${tool} failed: ${libraries}")
endif()
string(REGEX MATCHALL "[^\n]*(libQt|Qt6)[^\n]*" qt "${libraries}")
if(qt)
    message(FATAL_ERROR "the installed vellicor-scan loads Qt:\n${qt}")
endif()
if(libraries MATCHES "not found")
    message(FATAL_ERROR "the installed vellicor-scan lacks a library:\n${libraries}")
endif()
set(board --moves --board BNETSSKPCNSMTPHSNJTVFVPAA --owners rbbrRbbrbrBbggrbggrgrggbb)
execute_process(COMMAND "${tool}" ${board} RESULT_VARIABLE status OUTPUT_VARIABLE installed
                ERROR_VARIABLE said)
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
    message(FATAL_ERROR "the installed vellicor-scan failed: ${status} ${said}")
endif()
execute_process(COMMAND "${BUILT_TOOL}" ${board} OUTPUT_VARIABLE built)
if(NOT installed STREQUAL built OR installed STREQUAL "")
    message(FATAL_ERROR "the installed vellicor-scan answers otherwise:\n${installed}\n"
                        "the built one:\n${built}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
