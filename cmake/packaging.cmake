# The Debian package of the program, made by `cpack -G DEB` from the install rules: the program,
# its manual page, desktop entry, icon and license. Its dependencies (Debian's SDL2 runtime
# package among them) are read from the program's own shared libraries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME koch)
set(CPACK_PACKAGE_VENDOR "the koch authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw generalised Koch curves")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "An interactive program that draws self-similar fractal curves of the generalised Koch\n"
    "kind: type a depth, click a base segment and a generator polyline, and the curve is drawn.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the koch authors")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
include(CPack)
