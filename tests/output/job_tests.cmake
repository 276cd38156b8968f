# The output job on a recording queue.
morvik_add_test(output_job_test ${CMAKE_CURRENT_SOURCE_DIR}/output_job_test.cpp)
morvik_add_test(document_output_test ${CMAKE_CURRENT_SOURCE_DIR}/document_output_test.cpp)
# Whole jobs read back: blade paths against the drawings, the sample and real ones.
set(MORVIK_DXF_CORPUS /usr/share/librecad CACHE PATH "Folder of real-world DXF drawings")
morvik_add_test(job_geometry_test ${CMAKE_CURRENT_SOURCE_DIR}/job_geometry_test.cpp)
target_compile_definitions(job_geometry_test PRIVATE
  MORVIK_SAMPLES="${PROJECT_SOURCE_DIR}/samples"
  MORVIK_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
  MORVIK_SVG_CORPUS="/usr/share/icons/Adwaita/scalable"
  MORVIK_DXF_CORPUS="${MORVIK_DXF_CORPUS}")
# The cut time estimate of command texts and of whole jobs.
morvik_add_test(cut_estimate_test ${CMAKE_CURRENT_SOURCE_DIR}/cut_estimate_test.cpp)
# Overcut of closed contours, read back from the job's commands.
morvik_add_test(overcut_test ${CMAKE_CURRENT_SOURCE_DIR}/overcut_test.cpp)
# Weed border and weed lines against the job's commands, on the sample and real drawings.
morvik_add_test(weeding_test ${CMAKE_CURRENT_SOURCE_DIR}/weeding_test.cpp)
target_compile_definitions(weeding_test PRIVATE
  MORVIK_SAMPLES="${PROJECT_SOURCE_DIR}/samples"
  MORVIK_DXF_CORPUS="${MORVIK_DXF_CORPUS}")
