# The Windows package: a ZIP of ketlap.exe with the quick start, the guide,
# the changelog, the licence and the examples, one for each processor:
#   cd build-windows && cpack      ketlap-VERSION-windows-x86_64.zip
#   cd build-windows32 && cpack    ketlap-VERSION-windows-i686.zip
install(TARGETS ketlap RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/README-windows.txt ${CMAKE_SOURCE_DIR}/docs/user-guide.md
  ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ketlap)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ketlap-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
# Everything in the ZIP's root: Windows unpacks it into a folder of its name.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
