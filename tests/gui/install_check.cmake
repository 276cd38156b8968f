# `cmake --install` into a scratch prefix, then the files the desktop application needs at run
# time must be where the installed programs look for them.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
include(GNUInstallDirs)
foreach(path IN ITEMS
    ${CMAKE_INSTALL_BINDIR}/morvik
    ${CMAKE_INSTALL_BINDIR}/morvik-cli
    ${CMAKE_INSTALL_BINDIR}/morvik-thumbnailer
    ${CMAKE_INSTALL_DATADIR}/thumbnailers/morvik.thumbnailer
    ${CMAKE_INSTALL_DATADIR}/morvik/korvanta_plotter.ppd
    ${CMAKE_INSTALL_DATADIR}/morvik/help/main_index.htm
    ${CMAKE_INSTALL_DATADIR}/morvik/translations/QUORVEL_JPN.qm
    ${CMAKE_INSTALL_DATADIR}/morvik/DefSettings/Vinyl.qcn
    ${CMAKE_INSTALL_DATADIR}/applications/morvik.desktop
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps/morvik.svg
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps/morvik.png
    ${CMAKE_INSTALL_DATADIR}/mime/packages/morvik.xml)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# The thumbnailer entry names the installed program and every drawing type of the MIME file.
file(READ "${PREFIX}/${CMAKE_INSTALL_DATADIR}/thumbnailers/morvik.thumbnailer" entry)
file(READ "${PREFIX}/${CMAKE_INSTALL_DATADIR}/mime/packages/morvik.xml" mime)
foreach(type IN ITEMS image/vnd.dxf application/x-morvik-cut)
  if(NOT entry MATCHES "MimeType=[^\n]*${type};" OR NOT mime MATCHES "type=\"${type}\"")
    message(FATAL_ERROR "the thumbnailer entry and the MIME file disagree on ${type}")
  endif()
endforeach()
if(NOT entry MATCHES "Exec=morvik-thumbnailer -s %s %i %o")
  message(FATAL_ERROR "the thumbnailer entry does not run morvik-thumbnailer: ${entry}")
endif()
# The desktop entry passes the validator of the desktop's own tools, warnings and hints
# included: what it reports, a file manager or menu may refuse.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(NOT DESKTOP_FILE_VALIDATE)
  message(FATAL_ERROR "desktop-file-validate not found (install desktop-file-utils)")
endif()
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/morvik.desktop"
  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0 OR NOT report STREQUAL "")
  message(FATAL_ERROR "the desktop entry does not validate:\n${report}")
endif()
# Every page the contents page links to is there.
file(READ "${PREFIX}/${CMAKE_INSTALL_DATADIR}/morvik/help/main_index.htm" index)
string(REGEX MATCHALL "href=\"[^\"#]+\"" links "${index}")
foreach(link IN LISTS links)
  string(REGEX REPLACE "href=\"([^\"#]+)\"" "\\1" page "${link}")
  if(NOT EXISTS "${PREFIX}/${CMAKE_INSTALL_DATADIR}/morvik/help/${page}")
    message(FATAL_ERROR "help page missing: ${page}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
