# Installation of the desktop files and icons, and the Debian package made by
# CPack (cpack -G DEB in a Release build folder).

add_subdirectory(${CMAKE_SOURCE_DIR}/data/icons ${CMAKE_BINARY_DIR}/data/icons)
add_subdirectory(${CMAKE_SOURCE_DIR}/data/desktop ${CMAKE_BINARY_DIR}/data/desktop)

set(QUORVANE_PACKAGE_MAINTAINER "Quorvane maintainers <quorvane@localhost>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pop-up dictionary for the X11 desktop")
set(CPACK_PACKAGE_DESCRIPTION "Quorvane translates the word under the pointer in any window: hold the
trigger key, click a word, and the translations from the installed
glossaries appear in a small pop-up. It lives in the notification area.
It comes with an English-German sample glossary. quorvane-import installs
more glossary files, and quorvane-glossary builds them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quorvane_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Shared libraries from dpkg-shlibdeps; the two private libraries of
# lib/quorvane are found in the build folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# Data the libraries need at run time: the OCR model for English and the
# speech voices.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tesseract-ocr-eng, espeak-ng-data, hicolor-icon-theme")
# Reading words through accessibility needs the accessibility bus.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "at-spi2-core, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/cmake/debian/postinst
    ${CMAKE_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The .deb round trip (build, install with apt-get, use, remove). It installs
# into the system, so it runs only when asked for (CI sets it, as root).
option(QUORVANE_PACKAGE_TEST "Register the test that builds, installs and removes the .deb" OFF)
if(QUORVANE_TESTS AND QUORVANE_PACKAGE_TEST)
  add_test(NAME deb_package_test COMMAND ${CMAKE_SOURCE_DIR}/tests/package/deb_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(deb_package_test PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 RUN_SERIAL TRUE)
endif()
