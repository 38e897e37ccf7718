# Helpers that keep each folder's CMakeLists.txt to one call.
#
# engine_area(<name> [DEPS targets...]) builds engine/<name>/**/*.cpp (back ends and other subfolders included) into the
# static library engine_<name>; `engine` links every area.
# wildshot_tests(<name> [LIBS targets...] [FIXTURE engine|game] [PROPERTIES prop value...]) builds the *.cpp files of
# the current folder into one GoogleTest program <name>_tests registered with CTest, each test with the given
# properties. FIXTURE links the shared fixture of that kind (tests/support): the engine booted, or the game on the
# shipped content.

include(GoogleTest)

function(engine_area name)
    cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(engine_${name} STATIC ${sources})
        target_include_directories(engine_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
        target_link_libraries(engine_${name} PUBLIC ${A_DEPS})
    else()
        add_library(engine_${name} INTERFACE)
        target_include_directories(engine_${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
        target_link_libraries(engine_${name} INTERFACE ${A_DEPS})
    endif()
    set_property(GLOBAL APPEND PROPERTY WILDSHOT_ENGINE_AREAS engine_${name})
endfunction()

function(wildshot_tests name)
    cmake_parse_arguments(A "" "FIXTURE" "LIBS;PROPERTIES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    if(A_FIXTURE)
        target_link_libraries(${name}_tests PRIVATE wildshot_test_${A_FIXTURE})
    endif()
    target_compile_definitions(${name}_tests PRIVATE
        WILDSHOT_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        WILDSHOT_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
    if(A_PROPERTIES)
        gtest_discover_tests(${name}_tests WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                             PROPERTIES ${A_PROPERTIES})
    else()
        gtest_discover_tests(${name}_tests WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()
