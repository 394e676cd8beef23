# Cross build for 32-bit Windows with Debian's MinGW-w64 compilers
# (g++-mingw-w64-i686):
#   cmake -S . -B build-windows32 -G Ninja --toolchain cmake/mingw-w64-i686.cmake
# Floating point goes through SSE2, as on x86_64: the x87 unit would keep
# sums in extended precision and round them twice, so totals could differ
# from those of the other builds. Every 32-bit Windows that still runs has a
# processor with SSE2. The SSE2 steps of the check of a whole record take
# 64-bit lanes out of a register, which only a 64-bit target can: __SSE2__ is
# left undefined, so that they take their plain C++ steps. (The field
# scanner's kernels are chosen at start-up, as on every target.)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KETLAP_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -U__SSE2__")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -U__SSE2__")
