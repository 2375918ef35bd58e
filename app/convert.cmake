# zomerak-convert, the command-line tool. In the build folder it reads the
# ZOMERAK.CFG beside it; installed, the shipped one under share/zomerak and
# each user's copy (conversion/config_location.h).
#
# Its commands and their declarations are a library of their own, so that
# the generator of the manual page and the bash completion (and the tests)
# read the very declarations the tool parses with.
add_library(zomerak_convert_commands STATIC
  ${CMAKE_CURRENT_LIST_DIR}/convert_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_point.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_reset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_docs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_docs.h
  ${CMAKE_CURRENT_LIST_DIR}/convert_options.h
  ${CMAKE_CURRENT_LIST_DIR}/convert_command.h)
target_include_directories(zomerak_convert_commands PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zomerak_convert_commands PUBLIC zomerak_datafiles zomerak_conversion zomerak_core)
if(ZOMERAK_EPSG)
  target_sources(zomerak_convert_commands PRIVATE ${CMAKE_CURRENT_LIST_DIR}/convert_epsg.cpp)
  target_compile_definitions(zomerak_convert_commands PUBLIC ZOMERAK_HAS_EPSG)
  target_link_libraries(zomerak_convert_commands PUBLIC zomerak_epsg)
endif()

add_executable(zomerak-convert ${CMAKE_CURRENT_LIST_DIR}/convert_main.cpp)
target_compile_definitions(zomerak-convert PRIVATE ZOMERAK_VERSION="${PROJECT_VERSION}")
target_link_libraries(zomerak-convert PRIVATE zomerak_convert_commands)

zomerak_replace_old_link(zomerak-convert)
install(TARGETS zomerak-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page and the bash completion, written from the declarations of
# the options by zomerak-convert-docs (built from the same library), so that
# they cannot drift from what the tool takes. help2man reads the tool's own
# --help and --version; the include file adds a section per command.
add_executable(zomerak-convert-docs ${CMAKE_CURRENT_LIST_DIR}/convert_docs_main.cpp)
target_link_libraries(zomerak-convert-docs PRIVATE zomerak_convert_commands)

set(ZOMERAK_CONVERT_COMPLETION ${CMAKE_CURRENT_BINARY_DIR}/zomerak-convert.bash)
add_custom_command(OUTPUT ${ZOMERAK_CONVERT_COMPLETION}
  COMMAND zomerak-convert-docs bash-completion ${ZOMERAK_CONVERT_COMPLETION}
  DEPENDS zomerak-convert-docs
  COMMENT "Writing the bash completion of zomerak-convert"
  VERBATIM)
add_custom_target(zomerak-convert-completion ALL DEPENDS ${ZOMERAK_CONVERT_COMPLETION})
# For the tests, in their own folder.
set(ZOMERAK_CONVERT_COMPLETION ${ZOMERAK_CONVERT_COMPLETION} CACHE INTERNAL "the completion as built")
zomerak_install_bash_completion(${ZOMERAK_CONVERT_COMPLETION} zomerak-convert)

set(ZOMERAK_CONVERT_MAN_INCLUDE ${CMAKE_CURRENT_BINARY_DIR}/zomerak-convert.h2m)
add_custom_command(OUTPUT ${ZOMERAK_CONVERT_MAN_INCLUDE}
  COMMAND zomerak-convert-docs man-include ${ZOMERAK_CONVERT_MAN_INCLUDE}
  DEPENDS zomerak-convert-docs
  COMMENT "Writing the command sections of zomerak-convert(1)"
  VERBATIM)
set(ZOMERAK_CONVERT_MAN_INCLUDE ${ZOMERAK_CONVERT_MAN_INCLUDE} CACHE INTERNAL "the manual page's command sections")
find_program(ZOMERAK_HELP2MAN help2man)
# help2man reads the tool's --help through this: its usage lines, which the
# include file's SYNOPSIS gives from the declarations, are left out, as
# help2man takes only "Usage:" for them.
set(ZOMERAK_CONVERT_FOR_HELP2MAN ${CMAKE_CURRENT_BINARY_DIR}/zomerak-convert-for-help2man)
file(GENERATE OUTPUT ${ZOMERAK_CONVERT_FOR_HELP2MAN}
  CONTENT "#!/bin/sh\nif [ \"$1\" = --help ]; then\n  \"$<TARGET_FILE:zomerak-convert>\" --help | sed '1,/^$/d'\nelse\n  exec \"$<TARGET_FILE:zomerak-convert>\" \"$@\"\nfi\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(ZOMERAK_HELP2MAN)
  set(ZOMERAK_CONVERT_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/zomerak-convert.1)
  add_custom_command(OUTPUT ${ZOMERAK_CONVERT_MAN_PAGE}
    COMMAND ${ZOMERAK_HELP2MAN} --no-info --section=1 --source=Zomerak
            "--name=convert points and data files between map systems"
            --include=${ZOMERAK_CONVERT_MAN_INCLUDE} --output=${ZOMERAK_CONVERT_MAN_PAGE}
            ${ZOMERAK_CONVERT_FOR_HELP2MAN}
    DEPENDS zomerak-convert ${ZOMERAK_CONVERT_MAN_INCLUDE} ${ZOMERAK_CONVERT_FOR_HELP2MAN}
    COMMENT "Writing zomerak-convert(1)"
    VERBATIM)
  add_custom_target(zomerak-convert-man ALL DEPENDS ${ZOMERAK_CONVERT_MAN_PAGE})
  set(ZOMERAK_CONVERT_MAN_PAGE ${ZOMERAK_CONVERT_MAN_PAGE} CACHE INTERNAL "zomerak-convert(1) as built")
  zomerak_install_man_pages(zomerak-convert-man ${ZOMERAK_CONVERT_MAN_PAGE})
else()
  message(WARNING "help2man not found: zomerak-convert(1) is not built (scripts/install-deps.sh installs it)")
  unset(ZOMERAK_CONVERT_MAN_PAGE CACHE)
  add_custom_target(zomerak-convert-man ALL DEPENDS ${ZOMERAK_CONVERT_MAN_INCLUDE})
endif()
