# Installation of the desktop files and icons, and the Debian package made by
# CPack (cpack -G DEB in a Release build folder).

add_subdirectory(${CMAKE_SOURCE_DIR}/data/icons ${CMAKE_BINARY_DIR}/data/icons)
add_subdirectory(${CMAKE_SOURCE_DIR}/data/desktop ${CMAKE_BINARY_DIR}/data/desktop)
add_subdirectory(${CMAKE_SOURCE_DIR}/data/man ${CMAKE_BINARY_DIR}/data/man)
add_subdirectory(${CMAKE_SOURCE_DIR}/data/metainfo ${CMAKE_BINARY_DIR}/data/metainfo)
add_subdirectory(${CMAKE_SOURCE_DIR}/data/help ${CMAKE_BINARY_DIR}/data/help)

# The maintainer: by default the contact that README.md names on its
# "Contact:" line; a packager sets their own with -DQUORVANE_PACKAGE_MAINTAINER.
file(STRINGS ${CMAKE_SOURCE_DIR}/README.md readme_contact REGEX "^Contact: [^<]+ <[^@>]+@[^>]+>$" LIMIT_COUNT 1)
string(REGEX REPLACE "^Contact: " "" readme_contact "${readme_contact}")
if(NOT readme_contact)
  message(FATAL_ERROR "README.md has no line \"Contact: Name <address>\" for the package's maintainer")
endif()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/README.md)
set(QUORVANE_PACKAGE_MAINTAINER "${readme_contact}" CACHE STRING "Maintainer field of the Debian package")
# Build folders made before the contact existed hold a placeholder no mail reaches.
if(QUORVANE_PACKAGE_MAINTAINER MATCHES "@localhost>$")
  set_property(CACHE QUORVANE_PACKAGE_MAINTAINER PROPERTY VALUE "${readme_contact}")
endif()

# /usr/share/doc/quorvane: the copyright file made from LICENSE, and the
# Debian changelog (the package has a Debian revision, so changelog.Debian.gz),
# compressed the way Debian asks (gzip -9n: no name or time stamp inside).
set(QUORVANE_DEBIAN_REVISION 1)
set(QUORVANE_DEBIAN_VERSION ${PROJECT_VERSION}-${QUORVANE_DEBIAN_REVISION})
set(debian_dir ${CMAKE_BINARY_DIR}/debian)
set(package_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
include(${CMAKE_SOURCE_DIR}/cmake/debian/copyright.cmake)
quorvane_write_debian_copyright(${debian_dir}/copyright "${QUORVANE_PACKAGE_MAINTAINER}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${debian_dir}/changelog @ONLY)
add_custom_command(
  OUTPUT ${debian_dir}/changelog.Debian.gz
  COMMAND sh -c "gzip -9n -c changelog > changelog.Debian.gz"
  DEPENDS ${debian_dir}/changelog
  WORKING_DIRECTORY ${debian_dir}
  COMMENT "Compressing the Debian changelog"
  VERBATIM
)
add_custom_target(debian_changelog ALL DEPENDS ${debian_dir}/changelog.Debian.gz)
install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.Debian.gz DESTINATION ${package_doc_dir})
# lintian's overrides, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quorvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pop-up dictionary for the X11 desktop")
set(CPACK_PACKAGE_DESCRIPTION "Quorvane translates the word under the pointer in any window: hold the
trigger key, click a word, and the translations from the installed
glossaries appear in a small pop-up. It lives in the notification area.
It comes with an English-German sample glossary. quorvane-import installs
more glossary files and converts the free dictionaries Debian ships (the
dictd dict-freedict-* language pairs, dict-wn and others) and StarDict
dictionaries into glossaries; quorvane-glossary builds and converts them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quorvane_<version>-<revision>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUORVANE_DEBIAN_REVISION})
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
# Dictionaries to convert into glossaries, and OCR data for the source
# languages of glossaries other than English (used when installed).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dict-freedict-eng-deu, dict-wn, tesseract-ocr-deu, tesseract-ocr-fra, tesseract-ocr-spa, tesseract-ocr-ita, tesseract-ocr-tur")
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

# The desktop entries and the AppStream metadata pass their validators.
if(QUORVANE_TESTS)
  add_test(NAME desktop_metadata_test
           COMMAND ${CMAKE_SOURCE_DIR}/tests/package/desktop_metadata_test.sh
                   ${QUORVANE_METAINFO_FILE} ${CMAKE_SOURCE_DIR}/data/desktop)
  set_tests_properties(desktop_metadata_test PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
