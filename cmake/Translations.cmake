# The windows' texts in other languages: resources/translations/tarvolo_*.ts
# compiled by lrelease into translations/ of the build folder, where the
# programs look when they run from the build folder, and installed to
# share/tarvolo/translations.
set(TARVOLO_LANGUAGES de fr es it pt_BR pl)
# The languages whose every text must be translated: the translation check
# fails for these when a text is missing, and only notes it for the others.
set(TARVOLO_COMPLETE_LANGUAGES ${TARVOLO_LANGUAGES})

find_program(TARVOLO_LRELEASE NAMES lrelease-qt6 lrelease
             HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin REQUIRED)
find_program(TARVOLO_LUPDATE NAMES lupdate-qt6 lupdate
             HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin REQUIRED)

set(TARVOLO_QM_DIR "${CMAKE_BINARY_DIR}/translations")
set(_qm_files)
foreach(_lang ${TARVOLO_LANGUAGES})
  set(_ts "${PROJECT_SOURCE_DIR}/resources/translations/tarvolo_${_lang}.ts")
  set(_qm "${TARVOLO_QM_DIR}/tarvolo_${_lang}.qm")
  add_custom_command(OUTPUT "${_qm}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TARVOLO_QM_DIR}"
    COMMAND ${TARVOLO_LRELEASE} -silent "${_ts}" -qm "${_qm}"
    DEPENDS "${_ts}" VERBATIM)
  list(APPEND _qm_files "${_qm}")
endforeach()
add_custom_target(translations ALL DEPENDS ${_qm_files})
install(FILES ${_qm_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvolo/translations)
