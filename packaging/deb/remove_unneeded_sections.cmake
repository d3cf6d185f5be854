# Run by cpack once the package's files are staged, before the package is made (CPACK_PRE_BUILD_SCRIPTS). The
# programs are stripped of their symbols already (CPACK_STRIP_FILES); like Debian's dh_strip this also removes the
# sections that nothing reads at run time: .comment (the compiler's version strings) and .note.
file(GLOB_RECURSE staged_files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged_files)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")  # not ELF
    continue()
  endif()
  execute_process(COMMAND "${CPACK_QUILLON_STRIP}" --remove-section=.comment --remove-section=.note "${file}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${CPACK_QUILLON_STRIP} could not remove .comment and .note from ${file}")
  endif()
endforeach()
