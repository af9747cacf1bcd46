# The Debian package: cpack -G DEB in a build configured with -DCMAKE_INSTALL_PREFIX=/usr.
# The package holds what cmake --install lays out, under the same prefix (set by
# KromatsCPackOptions.cmake), so the manual page names the paths the package installs;
# dpkg-shlibdeps (dpkg-dev) finds the runtime dependencies, and KromatsDebianLayout.cmake
# gives the staged files Debian's layout.
set(CPACK_PACKAGE_NAME kromats)
set(CPACK_PACKAGE_VENDOR "the kromats authors")
set(CPACK_PACKAGE_CONTACT "the kromats authors" CACHE STRING "Maintainer named in the packages")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maintain colour styles for character-cell screens")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "kromats keeps a catalog of colour styles and edits them full-screen on an\n"
       "80x25 text display, with the keyboard and the mouse. A style is a named set\n"
       "of screen elements, each with a colour and a monochrome attribute; the\n"
       "catalog and the style files live in the directory kromats is started in.\n"
       "kromats-style, its command-line companion, lists, shows, checks, exports,\n"
       "imports and copies styles. An example workspace comes with the package.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
# cpack --config CPackSourceConfig.cmake: the sources without the checkout's build trees.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.cache/" "/build[^/]*/" "/compile_commands\\.json$")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Terminal descriptions beyond the few in ncurses-base (xterm-16color, screen-256color, ...).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ncurses-term)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS man-db)

configure_file(${CMAKE_CURRENT_LIST_DIR}/KromatsDebianLayout.cmake.in ${PROJECT_BINARY_DIR}/KromatsDebianLayout.cmake
               @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/KromatsDebianLayout.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/KromatsCPackOptions.cmake.in ${PROJECT_BINARY_DIR}/KromatsCPackOptions.cmake
               @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/KromatsCPackOptions.cmake)

include(CPack)
