# Every program is built hardened: the helper runs commands as root and Vestril holds the group that
# the helper admits, and the libraries linked into them carry the same flags.
#   - stack protector on every function with an array or an address-taken local;
#   - the C library's checked string and memory functions, which need optimisation (and would only
#     blur a sanitizer's report);
#   - position-independent executables, so that the loader can place them anywhere;
#   - relocations read-only once resolved, all resolved at start (full RELRO).
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

target_compile_options(vestril_common INTERFACE -fstack-protector-strong)
if(NOT VESTRIL_FUZZ AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  target_compile_definitions(vestril_common INTERFACE
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
target_link_options(vestril_common INTERFACE -Wl,-z,relro,-z,now)
