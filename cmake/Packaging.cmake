# Where an installed Tarvolo lives (the usual Linux layout), and the Debian
# package made from it by CPack.
include(GNUInstallDirs)

set(_res "${PROJECT_SOURCE_DIR}/resources")
set(_id com.tarvolo.Tarvolo)

install(TARGETS tarvolo tarvolo-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The manual window looks in ../share/tarvolo/help from the program, for
# help.html, its translations (help.de.html, ...) and their style sheet.
file(GLOB _manuals CONFIGURE_DEPENDS "${_res}/help/help*.html" "${_res}/help/help.css")
install(FILES ${_manuals} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvolo/help)
install(DIRECTORY "${_res}/help/images" DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvolo/help)
install(FILES "${_res}/linux/${_id}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${_res}/linux/${_id}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_size 48 128 256)
  install(FILES "${_res}/icons/${_id}-${_size}.png" RENAME ${_id}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
install(FILES "${_res}/icons/${_id}.svg" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages and the changelog go in compressed, as Debian wants them.
find_program(GZIP gzip REQUIRED)
set(_gz_dir "${CMAKE_BINARY_DIR}/packaging")
set(_gz_files)
foreach(_file man/tarvolo.1 man/tarvolo-cli.1 linux/changelog)
  get_filename_component(_name ${_file} NAME)
  add_custom_command(OUTPUT "${_gz_dir}/${_name}.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_gz_dir}"
    COMMAND ${GZIP} -9nc "${_res}/${_file}" > "${_gz_dir}/${_name}.gz"
    DEPENDS "${_res}/${_file}" VERBATIM)
  list(APPEND _gz_files "${_gz_dir}/${_name}.gz")
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${_gz_files})
install(FILES "${_gz_dir}/tarvolo.1.gz" "${_gz_dir}/tarvolo-cli.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${_gz_dir}/changelog.gz" "${_res}/linux/copyright" "${PROJECT_SOURCE_DIR}/README.md"
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarvolo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvolo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tarvolo)
set(CPACK_PACKAGE_CONTACT "Tarvolo <support@tarvolo.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mail-merge sender: a personal e-mail to every contact of a list")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tarvolo sends one personal HTML e-mail to every contact of a list (CSV, XLS
or XLSX), made from a template (HTML, RTF, DOC or DOCX) with its pictures,
through the user's own SMTP server (plain, STARTTLS or SSL/TLS), with merge
macros, a live preview, a throttle, pause and stop.
.
The package holds the desktop program tarvolo and the command-line
companion tarvolo-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.tarvolo.com)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its window-system plugins in a package of their own; the fonts
# are what the windows and the previews are laid out with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
# Qt's own dialog buttons in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# Binary Word 97 templates are converted through LibreOffice when it is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-writer")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}")
include(CPack)
