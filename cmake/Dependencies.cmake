# Every outside library comes from a Debian package installed by scripts/setup.sh.
# Each is wrapped in an imported target named eh::<name> so modules link by name.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
find_path(STB_INCLUDE_DIR stb/stb_truetype.h REQUIRED)

# pkg-config gives SDL's users -D_REENTRANT, -D_DEFAULT_SOURCE, -D_XOPEN_SOURCE=600 and -pthread:
# feature macros that g++ already implies (it defines _GNU_SOURCE, and the C library has the
# threads built in) but that make the build's shared precompiled header unusable for the
# targets that get them (see Helpers.cmake). They are dropped.
foreach(sdl PkgConfig::SDL2 PkgConfig::SDL2_MIXER)
  get_target_property(options ${sdl} INTERFACE_COMPILE_OPTIONS)
  if(options)
    list(FILTER options EXCLUDE REGEX "^(-D_REENTRANT|-D_DEFAULT_SOURCE|-D_XOPEN_SOURCE=.*|-pthread)$")
    set_target_properties(${sdl} PROPERTIES INTERFACE_COMPILE_OPTIONS "${options}")
  endif()
endforeach()

add_library(eh::sdl2 ALIAS PkgConfig::SDL2)
add_library(eh::sdl2_mixer ALIAS PkgConfig::SDL2_MIXER)
add_library(eh::epoxy ALIAS PkgConfig::EPOXY)
add_library(eh::bullet ALIAS PkgConfig::BULLET)
add_library(eh::sqlite3 ALIAS PkgConfig::SQLITE3)
add_library(eh::curl ALIAS PkgConfig::CURL)

add_library(eh_glm INTERFACE)
target_link_libraries(eh_glm INTERFACE glm::glm)
# Radians everywhere, exact quaternion helpers, and no warnings from glm's own headers.
target_compile_definitions(eh_glm INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
add_library(eh::glm ALIAS eh_glm)

add_library(eh_recast INTERFACE)
target_include_directories(eh_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
target_link_libraries(eh_recast INTERFACE ${RECAST_Recast_LIBRARY} ${RECAST_Detour_LIBRARY}
                                          ${RECAST_DetourCrowd_LIBRARY} ${RECAST_DetourTileCache_LIBRARY})
add_library(eh::recast ALIAS eh_recast)

add_library(eh_stb INTERFACE)
target_include_directories(eh_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
add_library(eh::stb ALIAS eh_stb)

add_library(eh::json ALIAS nlohmann_json::nlohmann_json)
