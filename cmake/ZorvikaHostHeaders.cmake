# zorvika_host_header_library(ALIAS HEADER): for the Windows cross build, a
# headers-only library taken from the build machine's /usr/include, since the
# cross build looks for packages in the MinGW tree alone. HEADER is the
# library's main header below its own folder ("CLI/CLI.hpp"); that folder is
# copied below the build tree, so that no other host header can be reached, and
# ALIAS ("CLI11::CLI11") names the library as its own package would.
function(zorvika_host_header_library alias header)
  string(MAKE_C_IDENTIFIER "${alias}" name)
  get_filename_component(folder "${header}" DIRECTORY)
  find_path(ZORVIKA_HEADERS_${name} "${header}" PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(COPY "${ZORVIKA_HEADERS_${name}}/${folder}" DESTINATION "${CMAKE_BINARY_DIR}/${name}-include")
  add_library(zorvika_headers_${name} INTERFACE)
  target_include_directories(zorvika_headers_${name} SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/${name}-include")
  add_library(${alias} ALIAS zorvika_headers_${name})
endfunction()
