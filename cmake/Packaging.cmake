# Installing ketlap as a Linux tool and packing it as .deb and .tar.gz.
#
#   cmake --install BUILD --prefix PREFIX    bin/ketlap, share/man/man1/ketlap.1.gz,
#                                            share/doc/ketlap/ (guide, README, licence,
#                                            copyright, changelogs, examples)
#   cd BUILD && cpack -G DEB                 ketlap_VERSION_ARCH.deb
#   cd BUILD && cpack -G TGZ                 ketlap-VERSION-Linux.tar.gz

include(GNUInstallDirs)
include(${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake)
set(CPACK_PACKAGE_CONTACT "ketlap maintainers <maintainers@users.noreply.c-seed-95895660.example>")

# Compressed as Debian wants it: the most, and without a time stamp.
find_program(KETLAP_GZIP gzip REQUIRED)
function(ketlap_gzip input output)
  execute_process(COMMAND ${KETLAP_GZIP} -9nc ${input} OUTPUT_FILE ${output} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip of ${input} failed")
  endif()
endfunction()

# The manual page carries the project's version.
set(KETLAP_MAN_PAGE ${CMAKE_BINARY_DIR}/ketlap.1)
configure_file(${CMAKE_SOURCE_DIR}/docs/ketlap.1.in ${KETLAP_MAN_PAGE} @ONLY)
ketlap_gzip(${KETLAP_MAN_PAGE} ${KETLAP_MAN_PAGE}.gz)

# The Debian changelog is made from CHANGELOG.md.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
ketlap_debian_changelog(${CMAKE_SOURCE_DIR}/CHANGELOG.md ketlap "${CPACK_PACKAGE_CONTACT}"
  ${CMAKE_BINARY_DIR}/changelog)
ketlap_gzip(${CMAKE_BINARY_DIR}/changelog ${CMAKE_BINARY_DIR}/changelog.gz)

# The copyright file in Debian's machine-readable form, with the licence of
# LICENSE: its text after the copyright line, each line indented by one blank
# and an empty line written as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE KETLAP_LICENSE_TEXT)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)\n\n(.*)$" KETLAP_LICENSE_MATCH "${KETLAP_LICENSE_TEXT}")
if(NOT KETLAP_LICENSE_MATCH)
  message(FATAL_ERROR "LICENSE: no line 'Copyright (c) ...' followed by the licence text")
endif()
set(KETLAP_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" KETLAP_LICENSE_TERMS)
string(REPLACE "\n\n" "\n.\n" KETLAP_LICENSE_TERMS "${KETLAP_LICENSE_TERMS}")
string(REPLACE "\n" "\n " KETLAP_LICENSE_TERMS "${KETLAP_LICENSE_TERMS}")
file(WRITE ${CMAKE_BINARY_DIR}/copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ketlap
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${KETLAP_COPYRIGHT_HOLDER}
License: Expat

License: Expat
 ${KETLAP_LICENSE_TERMS}
")

install(TARGETS ketlap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Stripped as Debian strips, without the compilers' version notes.
if(CMAKE_OBJCOPY)
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ketlap\" COMMAND_ERROR_IS_FATAL ANY)")
endif()
# The licence is a file of its own in every package, the .deb too, beside the
# same text in its copyright file.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME ketlap)
install(FILES ${KETLAP_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/docs/user-guide.md ${CMAKE_SOURCE_DIR}/README.md
  ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CHANGELOG.md
  ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME ketlap)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ketlap maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "totals one quantity per class over fixed-format records")
set(CPACK_PACKAGE_DESCRIPTION "ketlap reads a class table (kavlot.txt: identifier and class code pairs)
and a data file of fixed-format records described by a Fortran-style format
line, adds value 19 of every record to the totals of its identifier's classes
in single precision, and prints the four class totals on one line.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps works out the libraries the program needs (libc6, libstdc++6, libgcc-s1).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
