# The operating-system layer: the one part of the program that differs
# between Windows and POSIX systems.
if(WIN32)
  set(KETLAP_PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/windows.cpp)
else()
  set(KETLAP_PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/posix.cpp)
endif()
