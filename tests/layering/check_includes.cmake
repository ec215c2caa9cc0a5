# The layers' arrows, checked over the includes: values -> reading -> words -> game -> engine ->
# session -> front ends, each folder including only what lies below it, and the front ends
# nothing past the session. Anyone can run it on the tree:
#   cmake -DSOURCE_DIR=. -P tests/layering/check_includes.cmake
# Prints every include that runs the wrong way, and fails when there is one.

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR: the source tree to check")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(violations "")

# The sources under FOLDERS (relative to SOURCE_DIR, those whose path matches SKIP apart) may
# include nothing that matches FORBID, unless it matches ALLOW.
function(forbid)
    cmake_parse_arguments(RULE "" "FORBID;ALLOW;SKIP;WHY" "FOLDERS" ${ARGN})
    foreach(folder IN LISTS RULE_FOLDERS)
        file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
        foreach(source IN LISTS sources)
            file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
            if(RULE_SKIP AND shown MATCHES "${RULE_SKIP}")
                continue()
            endif()
            file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
            foreach(line IN LISTS includes)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1"
                                     included "${line}")
                if(RULE_ALLOW AND included MATCHES "${RULE_ALLOW}")
                    continue()
                endif()
                if(included MATCHES "${RULE_FORBID}")
                    list(APPEND violations "${shown} includes ${included}: ${RULE_WHY}")
                endif()
            endforeach()
        endforeach()
    endforeach()
    set(violations "${violations}" PARENT_SCOPE)
endfunction()

# A core layer's public headers and its sources.
function(layer name outVar)
    set(${outVar} "core/include/vellicor/${name}" "core/src/${name}" PARENT_SCOPE)
endfunction()

layer(values values)
layer(reading reading)
layer(words words)
layer(game game)
layer(engine engine)

forbid(FOLDERS ${values} FORBID "^vellicor/(reading|words|game|engine|session)/"
       WHY "values use nothing else")
forbid(FOLDERS ${reading} FORBID "^vellicor/(words|game|engine|session)/"
       WHY "reading knows no dictionary and no game")
forbid(FOLDERS ${words} FORBID "^vellicor/(game|engine|session)/"
       WHY "the dictionary knows no game")
forbid(FOLDERS ${game} FORBID "^vellicor/(engine|session)/"
       WHY "the game knows no engine and no session")
forbid(FOLDERS ${engine} FORBID "^vellicor/session/" WHY "the engine knows no session")
forbid(FOLDERS core FORBID "^(vellicor/platform/|Q[A-Za-z]*$|Qt)"
       WHY "the core is plain C++: no Qt, no platform")
# The front ends that drive the session. The sample painter, a tool that proves its painted
# pictures read back, works below the session by its nature.
set(front_ends app cli web arena)
# Three headers below the session are what a front end hands it: the bundled word list (bytes
# the program carries), and the device profile and the reader choice a picture is read with.
forbid(FOLDERS ${front_ends}
       FORBID "^vellicor/(reading|words)/|^vellicor/game/(move_search|reply_worker)[.]h$|^vellicor/board_state[.]h$"
       ALLOW "^vellicor/(words/bundled_words|reading/device_profile|reading/reader_choice)[.]h$"
       SKIP "^app/tools/"
       WHY "a front end goes through the session")

list(LENGTH violations found)
if(found GREATER 0)
    list(JOIN violations "\n  " listed)
    message(FATAL_ERROR "${found} include(s) against the layers:\n  ${listed}")
endif()
message(STATUS "Every include follows the layers.")
