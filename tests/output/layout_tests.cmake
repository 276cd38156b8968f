# Layout computation, the layout pages' form and the OutputSettings record.
morvik_add_test(layout_test
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_form_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/output_settings_record_test.cpp
)
morvik_add_test(preview_layout_test ${CMAKE_CURRENT_SOURCE_DIR}/preview_layout_test.cpp)
