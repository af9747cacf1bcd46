# The hardening Debian builds its packages with, in every build unless
# -DKROMATS_HARDENING=OFF: stack protection of functions with arrays or addresses taken,
# stack clash protection, position-independent executables, and a read-only relocation
# table with every symbol bound at start (so no writable function pointer is left to
# overwrite). _FORTIFY_SOURCE (checked string and memory functions) needs optimisation, so
# it is added to the optimised build types only, and only where the flags do not already
# define it: dpkg-buildflags puts it in CPPFLAGS, and defining it twice is a warning, an
# error under KROMATS_WERROR. The sanitizer builds go without it: they check those calls
# themselves, and more closely.
option(KROMATS_HARDENING "Build with stack protection, _FORTIFY_SOURCE, PIE and full RELRO" ON)
if(NOT KROMATS_HARDENING)
  return()
endif()

add_compile_options(-fstack-protector-strong -fstack-clash-protection)

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_link_options(LINKER:-z,relro,-z,now)

set(kromats_flags "$ENV{CPPFLAGS} ${CMAKE_CXX_FLAGS}")
foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
  string(APPEND kromats_flags " ${CMAKE_CXX_FLAGS_${config}}")
endforeach()
if(NOT kromats_flags MATCHES "_FORTIFY_SOURCE" AND NOT KROMATS_SANITIZE AND NOT KROMATS_FUZZ)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
unset(kromats_flags)
