# Assembles the web page's folder: the page's own files, the core's module and the word image, the
# icons drawn from the application's, and the service worker with the list of files it keeps and a
# version that changes with any of them (so that a changed page replaces the kept one).
# cmake -DSOURCE=web/site -DSITE=build/web/site -DEXTRA="a;b" -DICON=app/x.svg -DRSVG=rsvg-convert -P
file(MAKE_DIRECTORY "${SITE}")
file(GLOB sources "${SOURCE}/*")
list(FILTER sources EXCLUDE REGEX "\\.in$")
file(COPY ${sources} ${EXTRA} DESTINATION "${SITE}")
file(COPY_FILE "${ICON}" "${SITE}/icon.svg" ONLY_IF_DIFFERENT)
foreach(size 192 512)
    execute_process(COMMAND "${RSVG}" -w ${size} -h ${size} -o "${SITE}/icon-${size}.png" "${ICON}"
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "The ${size} px icon could not be drawn")
    endif()
endforeach()

file(GLOB kept RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM kept sw.js)
list(SORT kept)
set(hashes "")
set(VELLICOR_SITE_FILES "")
foreach(name IN LISTS kept)
    file(SHA256 "${SITE}/${name}" hash)
    string(APPEND hashes "${name} ${hash}\n")
    string(APPEND VELLICOR_SITE_FILES "\"${name}\", ")
endforeach()
string(REGEX REPLACE ", $" "" VELLICOR_SITE_FILES "${VELLICOR_SITE_FILES}")
string(SHA256 VELLICOR_SITE_VERSION "${hashes}")
string(SUBSTRING "${VELLICOR_SITE_VERSION}" 0 16 VELLICOR_SITE_VERSION)
configure_file("${SOURCE}/sw.js.in" "${SITE}/sw.js" @ONLY)
