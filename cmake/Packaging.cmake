# The Debian package, built by CPack from the install rules: tools/package-deb.sh.
set(VARNSIGHT_PACKAGE_CONTACT "Orlenfast <varnsight@orlenfast.invalid>"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnsight)
set(CPACK_PACKAGE_VENDOR Orlenfast)
set(CPACK_PACKAGE_CONTACT "${VARNSIGHT_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "StarCraft: Brood War replay checker for one suspicious pattern of play")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are read from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary above is the package's first description line; this follows it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Varnsight checks folders of StarCraft: Brood War replay files of every patch.
A player who built something in a game counts as suspicious in it unless the
replay shows them, at some point, selecting on its own a unit that belongs to
another player. The window lists one row per player with how many of their
games look suspicious, graded green, yellow or red.
.
The package holds the window program, varnsight, and the command-line tool,
varnsight-cli, which runs the same check and writes text, JSON or CSV.")

include(CPack)
