# Plotter command encoding, the command reader and the golden command files.
morvik_add_test(command_encoding_test ${CMAKE_CURRENT_SOURCE_DIR}/command_encoding_test.cpp)
morvik_add_test(command_reader_test ${CMAKE_CURRENT_SOURCE_DIR}/command_reader_test.cpp)
morvik_add_test(command_golden_test ${CMAKE_CURRENT_SOURCE_DIR}/command_golden_test.cpp)
# Arcs and ellipses of a whole turn as files write it: bounds, drawing and cut.
morvik_add_test(whole_turn_test ${CMAKE_CURRENT_SOURCE_DIR}/whole_turn_test.cpp)
