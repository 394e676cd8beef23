# The kernels of each instruction set are compiled for it, one file each
# (io/number/kernels/); the layer chooses among them at start-up. Elsewhere
# only the scalar kernel is built.
set(KETLAP_KERNELS_DIR ${CMAKE_SOURCE_DIR}/io/number/kernels)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  set_source_files_properties(${KETLAP_KERNELS_DIR}/kernel_sse2.cpp PROPERTIES COMPILE_OPTIONS "-msse2")
  set(KETLAP_AVX2_OPTIONS -mavx2 -mbmi -mbmi2 -mpopcnt)
  set(KETLAP_AVX512_OPTIONS ${KETLAP_AVX2_OPTIONS} -mavx512f -mavx512bw -mavx512vl -mavx512dq -mavx512vbmi -mgfni)
  if(WIN32)
    # Windows keeps the stack aligned to 16 bytes only, and GCC spills
    # 32-byte vectors with aligned moves: the assembler makes every aligned
    # vector move an unaligned one (same speed on aligned data). The check
    # of a record in form takes AVX2 in functions of its own.
    list(APPEND KETLAP_AVX2_OPTIONS -Wa,-muse-unaligned-vector-move)
    list(APPEND KETLAP_AVX512_OPTIONS -Wa,-muse-unaligned-vector-move)
    set_source_files_properties(${KETLAP_KERNELS_DIR}/scan_run_form.cpp PROPERTIES
      COMPILE_OPTIONS "-Wa,-muse-unaligned-vector-move")
  endif()
  set_source_files_properties(${KETLAP_KERNELS_DIR}/kernel_avx2.cpp PROPERTIES COMPILE_OPTIONS "${KETLAP_AVX2_OPTIONS}")
  set_source_files_properties(${KETLAP_KERNELS_DIR}/kernel_avx512.cpp PROPERTIES COMPILE_OPTIONS "${KETLAP_AVX512_OPTIONS}")
  target_compile_definitions(ketlap_io PRIVATE KETLAP_KERNEL_SSE2 KETLAP_KERNEL_AVX2 KETLAP_KERNEL_AVX512)
endif()
