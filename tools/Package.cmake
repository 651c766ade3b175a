# Making setup executables at build time with tools/make_package.py.
#
# make_setup_package(<target>
#                    OUTPUT <file>             the setup executable to write
#                    MANIFEST <file>           the package's JSON manifest
#                    [SETUP <file>]            the executable to append to; default: the setup target's
#                    [ARGS <argument>...]      further make_package.py arguments, e.g. --break size
#                    [DEPENDS <file|target>...]) what must exist first, e.g. a generated MSI
#
# <target> is built with ALL. The package is made again when the script, the
# manifest, the setup executable or any file the manifest names changes.
# Relative OUTPUT and MANIFEST paths are taken from the current binary and
# source folders.

find_program(PYTHON3_EXECUTABLE python3 REQUIRED)
set(MAKE_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/make_package.py)
set(MAKE_PACKAGE_MODULES ${CMAKE_CURRENT_LIST_DIR}/msi_database.py ${CMAKE_CURRENT_LIST_DIR}/pe_resources.py)

function(make_setup_package target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT;MANIFEST;SETUP" "ARGS;DEPENDS")
  if(NOT arg_OUTPUT OR NOT arg_MANIFEST)
    message(FATAL_ERROR "make_setup_package(${target}): OUTPUT and MANIFEST are required")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "make_setup_package(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  cmake_path(ABSOLUTE_PATH arg_MANIFEST BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  if(arg_SETUP)
    set(setup ${arg_SETUP})
  else()
    set(setup $<TARGET_FILE:setup>)
    list(APPEND arg_DEPENDS setup)
  endif()
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}.d)
  add_custom_command(
    OUTPUT ${arg_OUTPUT}
    COMMAND ${PYTHON3_EXECUTABLE} ${MAKE_PACKAGE_SCRIPT} ${setup} ${arg_OUTPUT}
            --manifest ${arg_MANIFEST} --depfile ${depfile} ${arg_ARGS}
    DEPENDS ${MAKE_PACKAGE_SCRIPT} ${MAKE_PACKAGE_MODULES} ${arg_MANIFEST} ${arg_DEPENDS}
    DEPFILE ${depfile}
    COMMENT "Making the setup executable ${arg_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${arg_OUTPUT})
endfunction()
