# One precompiled header for the whole build, reused by every library, test and benchmark: a
# build holds one copy (about 70 MB) instead of one per target. GCC refuses a precompiled
# header made with other definitions or code-generation flags (-Winvalid-pch, an error under
# EH_WERROR), so it is made with what every target has: eh_flags and glm's definitions. Headers
# with a cost only some files pay (gtest, nlohmann-json) stay out of it: loading a bigger one
# would slow every file down.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/eh_pch.cpp CONTENT "// The translation unit the shared precompiled header is made in.\n")
add_library(eh_pch OBJECT ${PROJECT_BINARY_DIR}/eh_pch.cpp)
target_link_libraries(eh_pch PRIVATE eh_flags eh::glm)
target_precompile_headers(eh_pch PRIVATE <string> <vector> <memory> <functional> <glm/glm.hpp>)

# eh_use_pch(<target>): compiles <target> with the build's shared precompiled header.
function(eh_use_pch target)
  target_link_libraries(${target} PRIVATE eh_flags eh::glm)
  target_precompile_headers(${target} REUSE_FROM eh_pch)
endfunction()

# eh_module(<name> DEPS <targets...>)
# Builds src/.../<dir>/*.cpp into the static library eh_<name>; headers are included as
# "engine/<module>/x.h", "game/<subsystem>/x.h" and so on from src/.
function(eh_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(eh_${name} STATIC ${sources})
  target_include_directories(eh_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(eh_${name} PUBLIC eh_flags ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  eh_use_pch(eh_${name})
endfunction()

# How long one test program may run before CTest stops it and calls it failed [s]: far above
# what any takes (the slowest is under a minute with the sanitizers), so only a hang trips it.
if(EH_SANITIZE)
  set(EH_TEST_TIMEOUT 900)
else()
  set(EH_TEST_TIMEOUT 300)
endif()

# eh_test(<name> DEPS <targets...>)
# One GoogleTest program per test folder, from every *_test.cpp in it; registered with CTest.
# It runs the same from CTest and by hand (build/tests/.../test_<name>): no environment needed.
function(eh_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(test_${name} PRIVATE eh_flags ${ARG_DEPS} eh_test_main GTest::gtest GTest::gmock)
  eh_use_pch(test_${name})
  # g++ 12 sees string copies past their bounds where there are none once the headers come
  # precompiled (known false positives of its -Warray-bounds and -Wstringop-overflow).
  target_compile_options(test_${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${PROJECT_BINARY_DIR} TIMEOUT ${EH_TEST_TIMEOUT})
endfunction()

# eh_bench(<name> DEPS <targets...>): a Google Benchmark program from every *.cpp in the folder.
function(eh_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(bench_${name} ${sources})
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(bench_${name} PRIVATE eh_flags ${ARG_DEPS} benchmark::benchmark)
  eh_use_pch(bench_${name})
endfunction()

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt, in name order,
# so a new module or test folder needs no edit of its parent.
function(eh_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
