# Every library the project links, found once here. The Debian packages that
# provide them are listed in scripts/packages.txt.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Bullet REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)

# The soname (file name with the major version) of the shared library at `path`, read from the library itself. The
# libraries a feature needs only at its first use are opened then by that name instead of linked into the program:
# each one linked costs every start its loading.
function(wildshot_soname out path)
    file(REAL_PATH "${path}" real)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${real}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT dump MATCHES "SONAME +([^ \n]+)")
        message(FATAL_ERROR "cannot read the soname of ${path}")
    endif()
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
list(GET CURL_LIBRARIES 0 curl_library)
wildshot_soname(WILDSHOT_CURL_SONAME "${curl_library}")
wildshot_soname(WILDSHOT_OPENAL_SONAME "${OPENAL_LIBRARY}")
list(GET SNDFILE_LINK_LIBRARIES 0 sndfile_library)
wildshot_soname(WILDSHOT_SNDFILE_SONAME "${sndfile_library}")
# SDL2 is opened when the first window or URL opens (engine/platform/SdlLibrary.cpp), so a headless run never loads
# it nor the display and sound libraries it links; the engine takes its headers only.
get_target_property(sdl2_library SDL2::SDL2 IMPORTED_LOCATION)
wildshot_soname(WILDSHOT_SDL2_SONAME "${sdl2_library}")
add_library(wildshot_sdl2_headers INTERFACE)
target_include_directories(wildshot_sdl2_headers SYSTEM INTERFACE ${SDL2_INCLUDE_DIRS})

# Bullet's CMake config gives variables, not targets.
add_library(wildshot_bullet INTERFACE)
target_include_directories(wildshot_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(wildshot_bullet INTERFACE BulletDynamics BulletCollision LinearMath)

# Recast/Detour ship no CMake config.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd)
add_library(wildshot_recast INTERFACE)
target_include_directories(wildshot_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(wildshot_recast INTERFACE ${RECAST_LIBRARY} ${DETOUR_LIBRARY})

# stb and tinygltf are header-only.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(wildshot_stb INTERFACE)
target_include_directories(wildshot_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
find_path(TINYGLTF_INCLUDE_DIR tiny_gltf.h REQUIRED)
add_library(wildshot_tinygltf INTERFACE)
target_include_directories(wildshot_tinygltf SYSTEM INTERFACE ${TINYGLTF_INCLUDE_DIR})
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
add_library(wildshot_httplib INTERFACE)
target_include_directories(wildshot_httplib SYSTEM INTERFACE ${HTTPLIB_INCLUDE_DIR})

# Keys compiled into the game (engine/BuildSettings.h). Each build may set its own;
# files and resources made under one key are readable only by a build with the same key.
set(WILDSHOT_SAVE_KEY "ZA02pJyzbcQhoKO8umL9Ur2GWLbGd4HR" CACHE STRING "Save-file key: 32 ASCII characters (AES-256)")
set(WILDSHOT_CONFIG_KEY "S9dXYeGd0eZwIUM6" CACHE STRING "Configuration-resource key: 16 ASCII characters (AES-128)")
set(WILDSHOT_PLAYERINFO_KEY "14830249" CACHE STRING "Player-info file key: 8 digits (DES)")
set(WILDSHOT_PLAYERINFO_IV "2C487035E72BBCE1" CACHE STRING "Player-info file vector: 8 bytes as 16 hex digits (DES)")
set(WILDSHOT_EVENT_SERVER "https://events.wildshot.invalid" CACHE STRING "Event server base address (https; the game posts to <base>/event/)")
set(WILDSHOT_ANALYTICS_APP_ID "914A2EEDEB0AE20F0F1363FCAB88AE6D" CACHE STRING "Analytics application id: 32 upper-case hex digits")
foreach(check "WILDSHOT_SAVE_KEY;^[ -~]+$;32" "WILDSHOT_CONFIG_KEY;^[ -~]+$;16" "WILDSHOT_PLAYERINFO_KEY;^[0-9]+$;8"
              "WILDSHOT_PLAYERINFO_IV;^[0-9A-Fa-f]+$;16" "WILDSHOT_ANALYTICS_APP_ID;^[0-9A-F]+$;32")
    list(GET check 0 var)
    list(GET check 1 pattern)
    list(GET check 2 wanted)
    string(LENGTH "${${var}}" length)
    if(NOT length EQUAL wanted OR NOT "${${var}}" MATCHES "${pattern}" OR "${${var}}" MATCHES "[\"\\\\]")
        message(FATAL_ERROR "${var} must be ${wanted} characters matching ${pattern} (no quotes or backslashes)")
    endif()
endforeach()
string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "0x\\1, " WILDSHOT_PLAYERINFO_IV_BYTES "${WILDSHOT_PLAYERINFO_IV}")
