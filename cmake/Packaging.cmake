# The program as a Debian package: `cmake --build build --target package`, or
# `cpack -G DEB` in the build folder, makes orvelle_<version>_<arch>.deb out of what
# `cmake --install` lays out (dist/ holds those rules), under /usr.
include(GNUInstallDirs)

set(ORVELLE_PACKAGE_NAME orvelle)
set(ORVELLE_MAINTAINER "Varnholt <orvelle@varnholt.com>")
set(ORVELLE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${ORVELLE_PACKAGE_NAME})

# What Debian asks of every package's documentation folder: who holds the rights and the
# licence, and the package's history, compressed the way Debian's tools leave it (no name
# or time in the gzip header, so that the same sources give the same package).
configure_file(${CMAKE_SOURCE_DIR}/dist/copyright.in ${CMAKE_BINARY_DIR}/dist/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/dist/changelog.gz
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/dist/changelog > ${CMAKE_BINARY_DIR}/dist/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/dist/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(orvelle-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/dist/changelog.gz DESTINATION ${ORVELLE_DOC_DIR})
install(FILES ${CMAKE_BINARY_DIR}/dist/copyright DESTINATION ${ORVELLE_DOC_DIR})
# The guide's text as well as the PDF beside the program (which the help button opens, and
# which stays there: a system that leaves out /usr/share/doc keeps the help button working).
install(FILES ${CMAKE_SOURCE_DIR}/docs/user-guide.md DESTINATION ${ORVELLE_DOC_DIR})
# lintian asks that documentation outside /usr/share/doc be explained: the PDF is there
# for the help button.
install(FILES ${CMAKE_SOURCE_DIR}/dist/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${ORVELLE_PACKAGE_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ORVELLE_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR Varnholt)
set(CPACK_PACKAGE_CONTACT ${ORVELLE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 characters, a paragraph break as an empty line (CPack indents them
# the way a control file wants).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Orvelle writes outlines: items nested to any depth, each with an optional"
  "checkbox, a number that follows its place, a note and a picture. Items are"
  "folded, dragged to another place or outline, and copied and pasted with"
  "their levels between outlines and other programs; every change can be undone."
  ""
  "Outlines and templates are kept in a library under categories and synced with"
  "the handheld outliner app over the local network. Outlines print with their"
  "notes and pictures, or go into PDF files. Unsaved changes are kept aside while"
  "you type and offered back after a crash.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${ORVELLE_PACKAGE_NAME})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The installed program carries no debugging sections (the build folder's copy keeps them).
set(CPACK_STRIP_FILES ON)
# Only what `cmake --install` puts in place: no source package, no sub-packages.
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the program links come from dpkg-shlibdeps (package dpkg-dev). Qt finds
# the rest only when it runs: the SVG plugins draw the program's icons and pictures, and
# the outline's default face (Calibri) and the wizard's (Arial) are matched in size by
# Carlito and Liberation. The sync's announcement needs the avahi daemon, TIFF and WebP
# pictures Qt's extra image plugins, and printing on paper a CUPS printer.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, fonts-crosextra-carlito, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, avahi-daemon, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")

include(CPack)
