# The version resource and the application icon of the Windows programs (packaging/windows/version.rc.in), compiled
# with MinGW's windres. The icon is made at build time from the same drawing the Debian package installs
# (packaging/quillon.svg): rsvg-convert (librsvg2-bin) draws it at the sizes Windows shows, icotool (icoutils) puts
# them into one .ico.

# The .ico every program's resource takes, made once in the calling folder; its target is quillon_windows_icon.
function(quillon_windows_icon)
  find_program(QUILLON_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(QUILLON_ICOTOOL icotool REQUIRED)
  set(svg "${PROJECT_SOURCE_DIR}/packaging/quillon.svg")
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/windows-icon")
  set(ico "${folder}/quillon.ico")
  set(pngs)
  set(commands)
  # The list, title bar and taskbar sizes; 256 pixels for the large views, kept as PNG inside the .ico as Windows
  # expects for that size (a bitmap would be 256 KiB).
  foreach(size 16 24 32 48 256)
    list(APPEND commands COMMAND "${QUILLON_RSVG_CONVERT}" -w ${size} -h ${size} -o "${folder}/${size}.png" "${svg}")
  endforeach()
  add_custom_command(OUTPUT "${ico}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    ${commands}
    COMMAND "${QUILLON_ICOTOOL}" -c -o "${ico}" "${folder}/16.png" "${folder}/24.png" "${folder}/32.png"
            "${folder}/48.png" "--raw=${folder}/256.png"
    DEPENDS "${svg}"
    COMMENT "Drawing the Windows application icon"
    VERBATIM)
  add_custom_target(quillon_windows_icon DEPENDS "${ico}")
  set(QUILLON_WINDOWS_ICON "${ico}" PARENT_SCOPE)
endfunction()

# Gives `target` the version resource: file and product version of the project, product "Quillon", company
# "Brellmont", its own description and file name, and the icon of quillon_windows_icon (which must be made first, in
# the same folder).
function(quillon_windows_resource target description file_name)
  set(QUILLON_RC_DESCRIPTION "${description}")
  set(QUILLON_RC_FILE_NAME "${file_name}")
  set(QUILLON_RC_ICON "${QUILLON_WINDOWS_ICON}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in" "${rc}" @ONLY)
  # A library of its own: the compiler warnings the program's C++ sources get are no options windres knows.
  add_library(${target}_resource OBJECT "${rc}")
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${QUILLON_WINDOWS_ICON}")
  add_dependencies(${target}_resource quillon_windows_icon)
  target_link_libraries(${target} PRIVATE ${target}_resource)
endfunction()
