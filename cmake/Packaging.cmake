# The installer of a build: a self-extracting script (CPack STGZ) that installs the program
# folder's files into the folder it is started in. The files a user keeps there are not packaged,
# the shipped empty catalogue is installed only where there is none yet, and a report template
# that the user changed is kept (the new one goes beside it as listado.rpt.nuevo). The portable
# folder is a component of its own that cmake --install leaves out.
install(DIRECTORY "${VORNA_PROGRAM_FOLDER}/" DESTINATION . USE_SOURCE_PERMISSIONS COMPONENT portable EXCLUDE_FROM_ALL
  PATTERN "PELICULAS.INI" EXCLUDE
  PATTERN "UPDATE.INI" EXCLUDE
  PATTERN "Peliculas.TXT" EXCLUDE
  PATTERN "*.int" EXCLUDE
  PATTERN "update.upd" EXCLUDE
  PATTERN "update_vorna*" EXCLUDE)

# The report templates that releases shipped, so that the installer tells a user's changed
# listado.rpt from one as it was installed.
file(SHA256 "${CMAKE_SOURCE_DIR}/data/listado.rpt" current_report_digest)
file(STRINGS "${CMAKE_SOURCE_DIR}/data/listado.rpt.shipped" shipped_report_digests REGEX "^[0-9a-f]+$")
list(APPEND shipped_report_digests "${current_report_digest}")
list(REMOVE_DUPLICATES shipped_report_digests)
list(JOIN shipped_report_digests " " CPACK_VORNA_SHIPPED_REPORTS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/data/listado.rpt" "${CMAKE_SOURCE_DIR}/data/listado.rpt.shipped")

set(CPACK_GENERATOR STGZ)
set(CPACK_PACKAGE_NAME Vorna)
set(CPACK_PACKAGE_VENDOR Vorna)
set(CPACK_PACKAGE_FILE_NAME update_vorna)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STGZ_HEADER_FILE "${CMAKE_CURRENT_LIST_DIR}/InstallerHeader.sh.in")

# The Debian package of the installed layout (scripts/build-deb.sh): cpack -G DEB.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VORNA_HOMEPAGE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of a personal film collection")
# The extended description below the summary, wrapped as the control file wants it.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Vorna keeps the catalogue of one person's film collection, in Spanish:"
  "each film with its title, key number, seen mark, borrower, notes and"
  "front and back covers. It browses, sorts and searches the films,"
  "exchanges them with other users through exchange files, prints a"
  "listing and draws its window with a chosen skin.")
set(CPACK_DEBIAN_PACKAGE_NAME vorna)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORNA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Spanish texts (the buttons of boxes and dialogs), which the program loads.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Each generator packages its own component and prefix.
configure_file("${CMAKE_CURRENT_LIST_DIR}/CPackGenerators.cmake.in" "${CMAKE_BINARY_DIR}/CPackGenerators.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/CPackGenerators.cmake")
include(CPack)
