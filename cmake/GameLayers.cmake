# game_layer(<name> <folder> [DEPS libraries...]) builds game/<folder>/**/*.cpp into the static library <name>,
# linked to DEPS (and, through them, everything below). Before the library compiles, CheckLayerIncludes.cmake reads
# every file of the folder and fails the build when one includes a game header outside the folder and the folders
# of the libraries below it. The order of the libraries is the order of the calls.

set_property(GLOBAL PROPERTY WILDSHOT_GAME_LAYERS "")

function(game_layer name folder)
    cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
    get_property(below GLOBAL PROPERTY WILDSHOT_GAME_LAYERS)
    set(allowed ${below} ${folder})
    set_property(GLOBAL PROPERTY WILDSHOT_GAME_LAYERS ${allowed})

    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.h)
    string(REPLACE ";" "," allowed_list "${allowed}")
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.includes-checked)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_SOURCE_DIR} -DLAYER=${folder} -DLIBRARY=${name}
                -DALLOWED=${allowed_list} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
        DEPENDS ${sources} ${headers} ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
        COMMENT "Checking that ${name} includes only the game libraries below it"
        VERBATIM)
    add_custom_target(${name}_includes DEPENDS ${stamp})

    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} engine)
    add_dependencies(${name} ${name}_includes)
endfunction()
