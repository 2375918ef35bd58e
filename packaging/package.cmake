# The licence and changelog that every installation carries, the AppStream
# metadata of the desktop program, and the Debian package (cpack in the
# build folder; scripts/package.sh does the whole of it).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/install_dirs.cmake)

set(ZOMERAK_MAINTAINER "The Zomerak developers <zomerak@example.org>"
    CACHE STRING "Maintainer of the Debian package, as Name <address>")
# The AppStream component id: a reverse domain name, lower case.
set(ZOMERAK_APP_ID "org.example.zomerak")

set(zomerak_packaging_out ${CMAKE_BINARY_DIR}/packaging)

# /usr/share/doc/zomerak/copyright in the machine-readable format, with the
# licence's permission text from LICENSE (Debian calls MIT's text Expat).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE zomerak_license)
string(FIND "${zomerak_license}" "Permission is hereby granted" zomerak_permission_at)
string(SUBSTRING "${zomerak_license}" ${zomerak_permission_at} -1 zomerak_license)
string(STRIP "${zomerak_license}" zomerak_license)
string(REPLACE "\n\n" "\n.\n" zomerak_license "${zomerak_license}")
string(REPLACE "\n" "\n " ZOMERAK_LICENSE_TEXT " ${zomerak_license}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${zomerak_packaging_out}/copyright @ONLY)

# The changelog, in Debian's format; its newest entry names this version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${zomerak_packaging_out}/changelog @ONLY)
file(STRINGS ${zomerak_packaging_out}/changelog zomerak_newest LIMIT_COUNT 1)
if(NOT zomerak_newest MATCHES "^zomerak \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/changelog.in does not start with an entry for version ${PROJECT_VERSION}")
endif()
zomerak_gzip(${zomerak_packaging_out}/changelog ${zomerak_packaging_out}/changelog.gz)
add_custom_target(zomerak_changelog ALL DEPENDS ${zomerak_packaging_out}/changelog.gz)
install(FILES ${zomerak_packaging_out}/copyright ${zomerak_packaging_out}/changelog.gz
        DESTINATION ${ZOMERAK_DOC_DIR})

if(ZOMERAK_BUILD_UI)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/zomerak.metainfo.xml.in
                 ${zomerak_packaging_out}/${ZOMERAK_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${zomerak_packaging_out}/${ZOMERAK_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# The Debian package: zomerak_VERSION_ARCH.deb, installing under /usr, its
# programs stripped, its dependencies those of the programs' libraries
# (dpkg-shlibdeps) and what they load without linking: Qt's window plugins
# and PROJ's grids.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zomerak)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zomerak developers")
set(CPACK_PACKAGE_CONTACT "${ZOMERAK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "geodetic calculator converting coordinates between map systems")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZOMERAK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, proj-data")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description; CPack puts the summary line before it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zomerak converts points between map systems, each a spheroid, its
seven-parameter shift to WGS 84 and one of ten projections (Transverse
Mercator with automatic zones, Mercator, Lambert Conic, Stereographic,
Gnomic, Skew Orthomorphic, Cassini-Soldner, the New Zealand Map Grid and
Albers equal-area), one typed point at a time or whole data files in six
line formats, for surveyors, hydrographers and navigators.
.
The package holds the desktop program zomerak and the command-line tool
zomerak-convert, which uses the same engine for scripts and pipelines.")
include(CPack)
