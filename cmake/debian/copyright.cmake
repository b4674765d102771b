# Writes the Debian copyright file (machine-readable format 1.0) from the
# LICENSE file at the top of the source tree: the licence's name is checked
# against LICENSE, and the licence paragraph is the notice LICENSE tells
# programs to carry, with the pointer to Debian's copy of the full text.
#   quorvane_write_debian_copyright(OUTPUT MAINTAINER)
function(quorvane_write_debian_copyright output maintainer)
  set(license_file ${CMAKE_SOURCE_DIR}/LICENSE)
  file(READ ${license_file} license)
  string(FIND "${license}" "GNU GENERAL PUBLIC LICENSE" title_at)
  string(FIND "${license}" "Version 3, 29 June 2007" version_at)
  if(title_at LESS 0 OR version_at LESS 0)
    message(FATAL_ERROR "LICENSE is not the GNU General Public License version 3; update cmake/debian/copyright.cmake")
  endif()
  # The notice from "How to Apply These Terms": from "This program is free
  # software" up to the licenses address.
  set(notice_begin "This program is free software:")
  set(notice_end "<https://www.gnu.org/licenses/>.")
  string(FIND "${license}" "${notice_begin}" begin)
  if(begin GREATER_EQUAL 0)
    string(SUBSTRING "${license}" ${begin} -1 notice)
    string(FIND "${notice}" "${notice_end}" end)
  endif()
  if(begin LESS 0 OR end LESS 0)
    message(FATAL_ERROR "LICENSE lacks the notice for programs (\"${notice_begin}\" ... \"${notice_end}\")")
  endif()
  string(LENGTH "${notice_end}" end_length)
  math(EXPR notice_length "${end} + ${end_length}")
  string(SUBSTRING "${notice}" 0 ${notice_length} notice)
  # One continuation line per line: a leading blank, "." for an empty line.
  string(REGEX REPLACE "\n[ \t]*" "\n " notice "${notice}")
  string(REPLACE "\n \n" "\n .\n" notice "${notice}")
  set(text
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quorvane
Upstream-Contact: ${maintainer}
Source: https://www.quorvane.example/

Files: *
Copyright: 2026 The Quorvane developers
License: GPL-3+

Files: data/glossaries/*
Copyright: 2026 The Quorvane developers
License: GPL-3+
Comment: The English-German sample glossary was written for Quorvane by
 its developers; data/glossaries/SOURCE.md records its origin.

License: GPL-3+
 ${notice}
 .
 On Debian systems, the complete text of the GNU General Public License
 version 3 can be found in \"/usr/share/common-licenses/GPL-3\".
")
  # Rewritten only when it changes, so the package is not remade for nothing.
  set(old_text "")
  if(EXISTS ${output})
    file(READ ${output} old_text)
  endif()
  if(NOT old_text STREQUAL text)
    file(WRITE ${output} "${text}")
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license_file})
endfunction()
