# Every gtest binary that ctest lists through gtest_discover_tests must give its listing the long
# timeout of vellicor_discover_tests: a binary that calls gtest_discover_tests itself gets gtest's
# 5 s, which a sanitizer build on a busy machine overruns. The check reads the include files that
# the build's CTestTestfile.cmake files actually include, so a stale file of a removed target
# cannot fail it.
# Usage: cmake -DBUILD_DIR=<build>/tests -DTIMEOUT=600 -P check_discovery_timeouts.cmake
file(GLOB_RECURSE testfiles "${BUILD_DIR}/CTestTestfile.cmake")
set(checked 0)
set(short "")
foreach(testfile IN LISTS testfiles)
    file(STRINGS "${testfile}" lines REGEX "^include\\(\".*_include\\.cmake\"\\)$")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^include\\(\"(.*)\"\\)$" "\\1" include_file "${line}")
        file(STRINGS "${include_file}" timeout REGEX "TEST_DISCOVERY_TIMEOUT")
        math(EXPR checked "${checked} + 1")
        if(NOT timeout MATCHES "\\[==\\[${TIMEOUT}\\]==\\]")
            string(APPEND short "\n  ${include_file}: ${timeout}")
        endif()
    endforeach()
endforeach()
if(checked EQUAL 0)
    message(FATAL_ERROR "no test listing found under ${BUILD_DIR}")
endif()
if(short)
    message(FATAL_ERROR "listings without the ${TIMEOUT} s discovery timeout "
                        "(use vellicor_discover_tests):${short}")
endif()
message(STATUS "${checked} test listings, all with the ${TIMEOUT} s discovery timeout")
