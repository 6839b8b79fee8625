# The browser build of the game: the program as a script and its module, the resources packed
# into one data file, and the page that starts them, all in the build tree's web/ folder,
# which `straatwaarde-server --web` serves.
set(_page_dir ${CMAKE_BINARY_DIR}/web)
set_target_properties(straatwaarde PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${_page_dir}
  SUFFIX ".js"
  # A changed resource packs the data file again.
  LINK_DEPENDS ${STRAATWAARDE_RESOURCES_DIR}/manifest.txt)
target_link_options(straatwaarde PRIVATE
  "SHELL:--preload-file ${STRAATWAARDE_RESOURCES_DIR}@/resources")

find_program(SW_GZIP gzip REQUIRED)
# After every link: the page with the files' version in their addresses, and every file
# compressed beside itself for the server to send to browsers that take it.
add_custom_command(TARGET straatwaarde POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${_page_dir} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}
          -DGZIP=${SW_GZIP} -P ${CMAKE_CURRENT_LIST_DIR}/make_page.cmake
  COMMENT "Making the page in ${_page_dir}"
  VERBATIM)
