# The hardening a distribution builds with, for every build type: the program parses what
# servers on the network send. _FORTIFY_SOURCE needs optimisation (glibc warns without it), and
# the sanitizers check memory themselves and do not mix with fortified calls.
include_guard(GLOBAL)
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection)
if(NOT BRENMAR_SANITIZE AND NOT BRENMAR_FUZZ)
    set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
    add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)
