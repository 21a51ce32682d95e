# The Debian package: `cmake --build <dir> --target package` makes zunel_<version>_<arch>.deb.
# The programs live in /usr/lib/zunel; /usr/bin/zunel starts the window on the user's program
# folder ~/Zunel, made on the first start from /usr/share/zunel/dist and a demo archive.
set(ZUNEL_LIB_DIR lib/zunel)
install(TARGETS zunel zunel-cli zunel-sim RUNTIME DESTINATION ${ZUNEL_LIB_DIR})
if(TARGET zunel-gen)
  install(TARGETS zunel-gen RUNTIME DESTINATION ${ZUNEL_LIB_DIR})
endif()
install(DIRECTORY dist/ DESTINATION share/zunel/dist PATTERN ".gitkeep" EXCLUDE)
install(PROGRAMS packaging/zunel.sh DESTINATION bin RENAME zunel)
install(PROGRAMS packaging/zunel-cli.sh DESTINATION bin RENAME zunel-cli)
install(FILES packaging/zunel.desktop DESTINATION share/applications)
install(FILES packaging/zunel.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES LICENSE THIRD-PARTY-NOTICES README.md packaging/copyright DESTINATION share/doc/zunel)
# Debian keeps a package's changelog compressed, without a time stamp, so the package is the same
# whatever day it is built.
execute_process(COMMAND gzip -9nc "${PROJECT_SOURCE_DIR}/packaging/changelog"
                OUTPUT_FILE "${PROJECT_BINARY_DIR}/changelog.gz")
install(FILES "${PROJECT_BINARY_DIR}/changelog.gz" DESTINATION share/doc/zunel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zunel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Archive, charts and live monitoring of curing oven cycles")
set(CPACK_PACKAGE_DESCRIPTION
    "Zunel keeps an archive of the firing cycles of powder-coating curing\novens, draws a chosen cycle with its statistics, watches an oven live over\nModbus RTU and writes reports.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zunel developers <developers@zunel.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Without the debugging information the build keeps.
set(CPACK_STRIP_FILES ON)
# The libraries the programs link, as the system names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite")
# Plant mode (a shared PostgreSQL index) needs the PostgreSQL driver.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
include(CPack)
