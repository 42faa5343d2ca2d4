# eh_module(<name> DEPS <targets...>)
# Builds src/.../<dir>/*.cpp into the static library eh_<name>; headers are included as
# "engine/<module>/x.h", "game/<subsystem>/x.h" and so on from src/.
function(eh_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(eh_${name} STATIC ${sources})
  target_include_directories(eh_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(eh_${name} PUBLIC eh_flags ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_precompile_headers(eh_${name} PRIVATE <string> <vector> <memory> <functional> <glm/glm.hpp>)
endfunction()

# eh_test(<name> DEPS <targets...>)
# One GoogleTest program per test folder, from every *_test.cpp in it; registered with CTest.
function(eh_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(test_${name} PRIVATE eh_flags ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <string> <vector> <memory> <functional> <glm/glm.hpp>)
  # g++ 12 sees string copies past their bounds where there are none once the headers come
  # precompiled (known false positives of its -Warray-bounds and -Wstringop-overflow).
  target_compile_options(test_${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "EH_ASSETS=${PROJECT_SOURCE_DIR}/assets"
                                          WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

# eh_bench(<name> DEPS <targets...>): a Google Benchmark program from every *.cpp in the folder.
function(eh_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(bench_${name} ${sources})
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(bench_${name} PRIVATE eh_flags ${ARG_DEPS} benchmark::benchmark)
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
