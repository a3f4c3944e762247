# The installed layout (cmake --install and the Debian package), after the FHS: the catalogue
# program in bin/, the updater in libexec/vorna/ (a helper, not a command for the PATH; installed,
# it only says that the package manager updates the program), the shipped files read-only in
# share/vorna/ (found relative to the executables), the menu entry, icons, metadata, manual pages
# and copyright under share/. The portable program folder is packaged from its own component
# (Packaging.cmake).
set(VORNA_SHARE_DIR "${CMAKE_INSTALL_DATADIR}/vorna")
install(TARGETS vorna RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT desktop)
# The updater of an installed tree only says that the package manager updates it: it has a component
# of its own, which cmake --install installs and the Debian package leaves out (and libsodium with it).
install(TARGETS update RUNTIME DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/vorna" COMPONENT updater)

install(FILES "${VORNA_PROGRAM_FOLDER}/peliculas.mdb" "${VORNA_PROGRAM_FOLDER}/Peliculas Temporal.mdb"
  "${CMAKE_SOURCE_DIR}/data/listado.rpt" "${CMAKE_SOURCE_DIR}/data/schema.sql"
  DESTINATION "${VORNA_SHARE_DIR}" COMPONENT desktop)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/Skins/" DESTINATION "${VORNA_SHARE_DIR}/Skins" COMPONENT desktop
  FILES_MATCHING PATTERN "*.skn")

set(desktop_build "${CMAKE_BINARY_DIR}/data/desktop")
install(FILES "${desktop_build}/${VORNA_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications"
  COMPONENT desktop)
install(FILES "${desktop_build}/${VORNA_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
  COMPONENT desktop)
install(FILES "${CMAKE_SOURCE_DIR}/data/desktop/vorna.svg"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" COMPONENT desktop)
foreach(size IN LISTS VORNA_ICON_SIZES)
  install(FILES "${CMAKE_BINARY_DIR}/data/icon/${size}.png" RENAME vorna.png
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" COMPONENT desktop)
endforeach()

# The manual pages, in English and in Spanish, and the changelog compressed as Debian wants them,
# reproducibly.
set(doc_build "${CMAKE_BINARY_DIR}/data/doc")
execute_process(COMMAND date -u -R -d "${VORNA_RELEASE_DATE}" OUTPUT_VARIABLE VORNA_CHANGELOG_DATE
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(MAKE_DIRECTORY "${doc_build}")
configure_file("${CMAKE_SOURCE_DIR}/data/desktop/vorna.1.in" "${doc_build}/vorna.1" @ONLY)
file(MAKE_DIRECTORY "${doc_build}/es")
configure_file("${CMAKE_SOURCE_DIR}/data/desktop/vorna.es.1.in" "${doc_build}/es/vorna.1" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/data/desktop/changelog.in" "${doc_build}/changelog" @ONLY)
foreach(name vorna.1 es/vorna.1 changelog)
  add_custom_command(OUTPUT "${doc_build}/${name}.gz"
    COMMAND gzip -9nf -k "${doc_build}/${name}"
    DEPENDS "${doc_build}/${name}")
endforeach()
add_custom_target(vorna_docs ALL DEPENDS "${doc_build}/vorna.1.gz" "${doc_build}/es/vorna.1.gz" "${doc_build}/changelog.gz")
install(FILES "${doc_build}/vorna.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT desktop)
install(FILES "${doc_build}/es/vorna.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/es/man1" COMPONENT desktop)
install(FILES "${CMAKE_SOURCE_DIR}/data/desktop/copyright" "${doc_build}/changelog.gz"
  DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/vorna" COMPONENT desktop)
