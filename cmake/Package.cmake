# The system layout's desktop files and the Debian package (cpack -G DEB in the build folder).
# Every user gets a program folder of their own in their data home, seeded from share/quarvel.
set(QV_EXEC quarvel)
set(QV_TRYEXEC quarvel)
configure_file(${PROJECT_SOURCE_DIR}/desktop/quarvel.desktop.in
               ${PROJECT_BINARY_DIR}/desktop/${QV_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/desktop/quarvel.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/desktop/${QV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${QV_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${QV_APP_ID}.metainfo.xml DESTINATION share/metainfo)
if(QUARVEL_BUILD_GUI)
  install(DIRECTORY ${QV_ICON_FOLDER}/hicolor DESTINATION share/icons)
endif()

set(CPACK_PACKAGE_NAME quarvel)
set(CPACK_PACKAGE_VENDOR Quarvel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "local version control for source files that stay where they are")
set(CPACK_PACKAGE_DESCRIPTION
    "Projects of files in virtual folders, check-out and check-in with a comment, a history from which any earlier version is rebuilt, a side-by-side difference viewer and a command-line program.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quarvel maintainers")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt libraries and the C++ run-time the programs link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
