# Hardening of the Linux builds, as Debian builds its packages: checked
# copies of the C library's buffer functions (_FORTIFY_SOURCE, which needs an
# optimized build), a stack protector, stack clash protection, a
# position-independent executable, and full RELRO with BIND_NOW, so that the
# tables of imported functions are read-only while the program runs.
# Sanitizer and fuzz builds bring checks of their own and are left as they are.
option(KETLAP_HARDEN "Harden the Linux build (fortified functions, stack protector, PIE, full RELRO)" ON)
if(KETLAP_HARDEN AND NOT WIN32 AND NOT KETLAP_SANITIZE AND NOT KETLAP_FUZZ)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
