# The output job on a recording queue.
morvik_add_test(output_job_test ${CMAKE_CURRENT_SOURCE_DIR}/output_job_test.cpp)
morvik_add_test(document_output_test ${CMAKE_CURRENT_SOURCE_DIR}/document_output_test.cpp)
