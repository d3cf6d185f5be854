# The window's translations, embedded as Qt resources under :/translations so that the program's files (the Windows
# zip's list among them) stay as they are:
#   quillon_en.qm      the window's own English texts, compiled here by lrelease from translations/quillon_en.ts
#   qtbase_zh_CN.qm    Qt's own dialogs and buttons (Open, Save, Yes, Cancel) in Chinese, and
#   qtbase_en.qm       in English, as Debian ships them (qt6-translations-l10n)
# lrelease runs on the build machine (qt6-l10n-tools), also for a Windows build: a .qm is the same on every system.
find_program(QUILLON_LRELEASE lrelease HINTS /usr/lib/qt6/bin /usr/lib/qt6/libexec NO_CMAKE_FIND_ROOT_PATH)
if(NOT QUILLON_LRELEASE)
  message(FATAL_ERROR "lrelease not found: install qt6-l10n-tools (scripts/setup.sh does)")
endif()
set(QUILLON_QT_TRANSLATIONS_DIR "/usr/share/qt6/translations" CACHE PATH "Where Qt's own qtbase_*.qm are")
foreach(qm qtbase_zh_CN.qm qtbase_en.qm)
  if(NOT EXISTS "${QUILLON_QT_TRANSLATIONS_DIR}/${qm}")
    message(FATAL_ERROR "${QUILLON_QT_TRANSLATIONS_DIR}/${qm} not found: install qt6-translations-l10n "
                        "(scripts/setup.sh does)")
  endif()
endforeach()

function(quillon_embed_translations target ts_file)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/translations)
  get_filename_component(name ${ts_file} NAME_WE)
  set(qm ${folder}/${name}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${QUILLON_LRELEASE} -silent ${ts_file} -qm ${qm}
    DEPENDS ${ts_file}
    COMMENT "Compiling ${name}.ts"
    VERBATIM)
  foreach(qt_qm qtbase_zh_CN.qm qtbase_en.qm)
    configure_file(${QUILLON_QT_TRANSLATIONS_DIR}/${qt_qm} ${folder}/${qt_qm} COPYONLY)
  endforeach()
  qt_add_resources(${target} quillon_translations
    PREFIX /translations
    BASE ${folder}
    FILES ${qm} ${folder}/qtbase_zh_CN.qm ${folder}/qtbase_en.qm)
endfunction()
