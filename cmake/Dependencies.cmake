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
