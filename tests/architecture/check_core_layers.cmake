# Fails when a folder of the core includes from a folder that is not below it. From the
# ground up: the objects, their containers and the ports; the preferences and how files are
# replaced; the cutting conditions; the sort; the output, which holds the settings bundle of
# a document; the file formats, which write every record of that bundle; the thumbnail
# browser's logic; the document on top. A folder includes from its own and the ones before
# it in this list only, so no two folders can include each other, however indirectly.
cmake_minimum_required(VERSION 3.25)
set(layers model prefs conditions sort output files browse document)
set(below)
foreach(folder IN LISTS layers)
  set(forbidden ${layers})
  list(REMOVE_ITEM forbidden ${folder} ${below})
  if(forbidden)
    string(JOIN "|" pattern ${forbidden})
    file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
      file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${pattern})/")
      if(lines)
        message(SEND_ERROR "${source} includes from a layer not below ${folder}/: ${lines}")
      endif()
    endforeach()
  endif()
  list(APPEND below ${folder})
endforeach()
# Every folder of the core has its place in the list.
file(GLOB entries RELATIVE "${ROOT}" "${ROOT}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${ROOT}/${entry}" AND NOT entry IN_LIST layers)
    message(SEND_ERROR "src/core/${entry}/ has no place in the layers of the core")
  endif()
endforeach()
