# The kernels of each instruction set are compiled for it, one file each
# (io/number/kernels/); the layer chooses among them at start-up. Elsewhere
# only the scalar kernel is built.
set(KETLAP_KERNELS_DIR ${CMAKE_SOURCE_DIR}/io/number/kernels)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  set_source_files_properties(${KETLAP_KERNELS_DIR}/kernel_sse2.cpp PROPERTIES COMPILE_OPTIONS "-msse2")
  set_source_files_properties(${KETLAP_KERNELS_DIR}/kernel_avx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2;-mbmi;-mbmi2;-mpopcnt")
  target_compile_definitions(ketlap_io PRIVATE KETLAP_KERNEL_SSE2 KETLAP_KERNEL_AVX2)
endif()
