# The Output dialog's form, the Edit Media Size form and the layout picture's geometry.
morvik_add_test(output_dialog_form_test
  ${CMAKE_CURRENT_SOURCE_DIR}/output_dialog_form_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/user_paper_form_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_picture_test.cpp
)
# The "Cutting" page's form: overcut, weeding and the resume fields.
morvik_add_test(cutting_options_form_test ${CMAKE_CURRENT_SOURCE_DIR}/cutting_options_form_test.cpp)
