# Optimised Linux builds take the distribution's hardening flags (dpkg-buildflags, with every hardening feature):
# fortified C library calls (_FORTIFY_SOURCE), the stack protector, format string checks, and relocations made
# read-only and bound at start-up (relro, bind-now). Position-independent executables are the compiler's default on
# Debian. The packages built from these builds pass lintian's hardening checks. Debug and sanitizer builds are left
# alone: _FORTIFY_SOURCE needs optimisation, and the sanitizers check the same calls their own way.
option(CODARVINE_HARDENING "Optimised Linux builds: the distribution's hardening flags (dpkg-buildflags)" ON)

if(NOT CODARVINE_HARDENING OR CMAKE_CROSSCOMPILING OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CODARVINE_FUZZ
   OR CODARVINE_SANITIZE OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: built without the distribution's hardening flags")
    return()
endif()

function(codarvine_buildflags out kind)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

codarvine_buildflags(_cppflags CPPFLAGS)
codarvine_buildflags(_cxxflags CXXFLAGS)
codarvine_buildflags(_ldflags LDFLAGS)
# Of the compiler flags only the hardening ones: optimisation, debug information and source paths stay the build's
# own.
list(FILTER _cxxflags INCLUDE REGEX "^-f(stack-protector|stack-clash-protection|cf-protection)|^-Wformat|^-Werror=format")
add_compile_options(${_cppflags} ${_cxxflags})
add_link_options(${_ldflags})
message(STATUS "Hardening flags (dpkg-buildflags): ${_cppflags} ${_cxxflags} ${_ldflags}")
