# What the MinGW-w64 toolchain files share: Debian's cross compilers of the
# triplet KETLAP_MINGW_TRIPLET (the posix thread model), and the C and C++
# run-times linked statically, so that ketlap.exe needs no DLL beside the
# system's own.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${KETLAP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KETLAP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KETLAP_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KETLAP_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
