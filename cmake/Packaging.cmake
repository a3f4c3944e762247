# The installer of a build: a self-extracting script (CPack STGZ) that installs the program
# folder's files into the folder it is started in. The files a user keeps there are not packaged,
# and the shipped empty catalogue is installed only where there is none yet.
install(DIRECTORY "${VORNA_PROGRAM_FOLDER}/" DESTINATION . USE_SOURCE_PERMISSIONS
  PATTERN "PELICULAS.INI" EXCLUDE
  PATTERN "UPDATE.INI" EXCLUDE
  PATTERN "Peliculas.TXT" EXCLUDE
  PATTERN "*.int" EXCLUDE
  PATTERN "update.upd" EXCLUDE
  PATTERN "update_vorna*" EXCLUDE)

set(CPACK_GENERATOR STGZ)
set(CPACK_PACKAGE_NAME Vorna)
set(CPACK_PACKAGE_VENDOR Vorna)
set(CPACK_PACKAGE_FILE_NAME update_vorna)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STGZ_HEADER_FILE "${CMAKE_CURRENT_LIST_DIR}/InstallerHeader.sh.in")
include(CPack)
