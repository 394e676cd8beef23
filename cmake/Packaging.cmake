# Installing ketlap as a Linux tool and packing it as .deb and .tar.gz.
#
#   cmake --install BUILD --prefix PREFIX    bin/ketlap, share/man/man1/ketlap.1,
#                                            share/doc/ketlap/ (guide, README, examples)
#   cd BUILD && cpack -G DEB                 ketlap_VERSION_ARCH.deb
#   cd BUILD && cpack -G TGZ                 ketlap-VERSION-Linux.tar.gz

include(GNUInstallDirs)

# The manual page carries the project's version.
set(KETLAP_MAN_PAGE ${CMAKE_BINARY_DIR}/ketlap.1)
configure_file(${CMAKE_SOURCE_DIR}/docs/ketlap.1.in ${KETLAP_MAN_PAGE} @ONLY)

install(TARGETS ketlap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KETLAP_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/docs/user-guide.md ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME ketlap)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ketlap maintainers")
set(CPACK_PACKAGE_CONTACT "ketlap maintainers <maintainers@users.noreply.c-seed-95895660.example>")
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
