# The installer of a build: a self-extracting script (CPack STGZ) that installs the program
# folder's files into the folder it is started in. The files a user keeps there are not packaged,
# the shipped empty catalogue is installed only where there is none yet, and a report template
# that the user changed is kept (the new one goes beside it as listado.rpt.nuevo).
install(DIRECTORY "${VORNA_PROGRAM_FOLDER}/" DESTINATION . USE_SOURCE_PERMISSIONS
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
include(CPack)
