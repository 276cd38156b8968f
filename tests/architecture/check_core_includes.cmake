# Fails when a file under ROOT includes a Qt or CUPS header.
file(GLOB_RECURSE sources "${ROOT}/*.h" "${ROOT}/*.cpp")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|qt|cups/)")
  if(lines)
    message(SEND_ERROR "${source} includes a toolkit header: ${lines}")
  endif()
endforeach()
