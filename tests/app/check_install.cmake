# Installs the build into a fresh prefix and checks that the programs, their resources and the
# desktop entry and metainfo land where a desktop expects them, and that the metainfo is valid
# with that desktop entry. Run by ctest with -DBUILD_DIR, -DPREFIX and -DAPPSTREAMCLI.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file
        bin/vellicor-helper
        bin/vellicor-scan
        share/applications/vellicor-helper.desktop
        share/metainfo/vellicor-helper.metainfo.xml
        share/icons/hicolor/scalable/apps/vellicor-helper.svg
        share/vellicor-helper/en.txt
        share/vellicor-helper/Quicksand-Bold.ttf
        share/vellicor-helper/Quicksand-Bold.LICENSE
        share/vellicor-helper/sample-album/vellicor-sample.png)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
file(READ "${PREFIX}/share/applications/vellicor-helper.desktop" entry)
foreach(line "Exec=vellicor-helper" "Type=Application" "Icon=vellicor-helper")
    string(FIND "${entry}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()
# The component keeps the desktop entry's name as its id: the project has no domain of its own for
# a reverse-DNS one, so that one warning is lowered to a note. Every other finding fails.
execute_process(COMMAND "${APPSTREAMCLI}" validate-tree --no-net
                        --override=cid-desktopapp-is-not-rdns=info "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed metainfo is not valid:\n${report}")
endif()
execute_process(COMMAND "${PREFIX}/bin/vellicor-helper" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version MATCHES "^vellicor-helper ")
    message(FATAL_ERROR "the installed program does not run: ${status} ${version}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
