# Runs scripts/check-deps on this build with the package list short of the Qt development headers
# and of appstream: it must fail and name both. Run by ctest with -DSOURCE_DIR, -DBUILD_DIR and
# -DWORK_DIR.
file(STRINGS "${SOURCE_DIR}/scripts/packages.txt" lines)
set(shortened "")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(qt6-base-dev|appstream)[ \t]")
        string(APPEND shortened "${line}\n")
    endif()
endforeach()
file(WRITE "${WORK_DIR}/packages-short.txt" "${shortened}")
execute_process(COMMAND "${SOURCE_DIR}/scripts/check-deps" --packages "${WORK_DIR}/packages-short.txt"
                        "${BUILD_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1)
    message(FATAL_ERROR "check-deps passed a build that needs qt6-base-dev and appstream: ${status}\n"
                        "${out}${err}")
endif()
foreach(package qt6-base-dev appstream)
    if(NOT err MATCHES "from the package ${package},")
        message(FATAL_ERROR "check-deps did not name ${package}:\n${err}")
    endif()
endforeach()
