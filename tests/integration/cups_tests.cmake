# The CUPS print queue tests. Each test process starts a private cupsd of its own (see
# cups_private_server.h); the tests skip when cupsd is not installed.
find_package(Cups REQUIRED)

function(morvik_cups_test name)
  morvik_add_test(${name} ${ARGN} cups_private_server.cpp)
  target_link_libraries(${name} PRIVATE morvik::platform Cups::Cups)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform)
  target_compile_definitions(${name} PRIVATE
    MORVIK_ADD_PLOTTER="${PROJECT_SOURCE_DIR}/scripts/add-plotter"
    MORVIK_PLOTTER_PPD="${MORVIK_PLOTTER_PPD}")
endfunction()

morvik_cups_test(cups_queue_test cups_queue_test.cpp)
morvik_cups_test(cups_add_plotter_test cups_add_plotter_test.cpp)

find_package(nlohmann_json 3 REQUIRED)
morvik_cups_test(cups_cli_test cups_cli_test.cpp)
target_link_libraries(cups_cli_test PRIVATE nlohmann_json::nlohmann_json)
target_compile_definitions(cups_cli_test PRIVATE MORVIK_CLI="$<TARGET_FILE:morvik-cli>")
add_dependencies(cups_cli_test morvik-cli)

# morvik-cli cut on a CUPS queue: the plotter gets what cut -o writes.
morvik_cups_test(cups_cut_test cups_cut_test.cpp)
target_compile_definitions(cups_cut_test PRIVATE
  MORVIK_CLI="$<TARGET_FILE:morvik-cli>"
  MORVIK_SAMPLES="${PROJECT_SOURCE_DIR}/samples")
add_dependencies(cups_cut_test morvik-cli)
