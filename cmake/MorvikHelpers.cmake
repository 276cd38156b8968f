# Shared build settings: warnings as errors for every Morvik target, and the test helper.

function(morvik_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
      -Wno-sign-conversion -Werror)
  endif()
endfunction()

# morvik_add_test(name SOURCES...): one GoogleTest executable registered with ctest.
function(morvik_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE morvik::core GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE MORVIK_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  morvik_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
