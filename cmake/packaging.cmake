# The Debian package of the program, made by `cpack -G DEB` from the install rules: the program,
# its manual page, desktop entry, icons, license and changelog. Its dependencies (Debian's SDL2
# runtime package among them) are read from the program's own shared libraries by dpkg-shlibdeps.
# `lintian --pedantic` finds nothing to say of it (scripts/release_check.sh checks that).
set(CPACK_PACKAGE_NAME koch)
set(CPACK_PACKAGE_VENDOR "the koch authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw generalised Koch curves")
# Debian shows each line after a space; none may pass 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "An interactive program that draws self-similar fractal curves of the\n"
    "generalised Koch kind: type a depth, click a base segment and a generator\n"
    "polyline, and the curve is drawn.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The project has no mail address: the reserved top-level domain .invalid says so to anyone who
# reads the field, in the form that Debian's tools expect.
set(koch_maintainer "the koch authors <koch@koch.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${koch_maintainer})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)

# The icon at each size of the desktops' icon theme, each drawn for its size, beside the scalable
# one that the install rules put there.
set(koch_icon_pictures "")
foreach(size ${KOCH_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/koch.png)
    koch_icon_picture(${size} ${png})
    list(APPEND koch_icon_pictures ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(koch_icons ALL DEPENDS ${koch_icon_pictures})

# A package without a Debian revision is Debian's own kind, whose changelog.gz is in Debian's
# format: one entry for this version, dated by SOURCE_DATE_EPOCH when a release sets it.
string(TIMESTAMP koch_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(koch_changelog ${CMAKE_BINARY_DIR}/debian/changelog)
file(CONFIGURE OUTPUT ${koch_changelog} CONTENT "koch (${PROJECT_VERSION}) unstable; urgency=medium

  * koch ${PROJECT_VERSION}. What changed from one version to the next is told in
    CHANGELOG.md, in the project's source.

 -- ${koch_maintainer}  ${koch_changelog_date}
")
add_custom_command(OUTPUT ${koch_changelog}.gz
    COMMAND gzip -9nkf ${koch_changelog} DEPENDS ${koch_changelog} VERBATIM)
add_custom_target(koch_changelog ALL DEPENDS ${koch_changelog}.gz)
install(FILES ${koch_changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Sections that only name the compiler, which Debian's own packages leave out; the program is
# stripped before this runs.
install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/koch\" COMMAND_ERROR_IS_FATAL ANY)")

include(CPack)
