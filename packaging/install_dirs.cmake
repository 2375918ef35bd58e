# Where an installation puts each kind of file, below the prefix given to
# cmake --install (or /usr in the Debian package):
#   bin/                              zomerak and zomerak-convert
#   share/zomerak/                    the shipped ZOMERAK.CFG (read-only) and help/
#   share/applications/, share/icons/hicolor/, share/metainfo/
#                                     the desktop entry, icons and AppStream data
#   share/man/man1/                   manual pages (zomerak_install_man_pages)
#   share/bash-completion/completions/ completion (zomerak_install_bash_completion)
#   share/doc/zomerak/                copyright and changelog (the package only)
# The programs find share/zomerak from their own folder's parent
# (conversion/config_location.h), so bin and share must stay side by side.
include_guard(GLOBAL)
include(GNUInstallDirs)

if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
  message(WARNING "The installed programs look for their files in ../share/zomerak beside their "
                  "bin folder; CMAKE_INSTALL_BINDIR=${CMAKE_INSTALL_BINDIR} and "
                  "CMAKE_INSTALL_DATADIR=${CMAKE_INSTALL_DATADIR} break that")
endif()

set(ZOMERAK_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/zomerak)
set(ZOMERAK_MAN1_DIR ${CMAKE_INSTALL_MANDIR}/man1)
set(ZOMERAK_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
set(ZOMERAK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zomerak)

find_program(ZOMERAK_GZIP gzip)

# zomerak_gzip(INPUT OUTPUT): a build step that writes OUTPUT, INPUT
# compressed as Debian wants it (gzip -9n: best compression, no name or time
# stamp, so the same input gives the same bytes).
function(zomerak_gzip input output)
  if(NOT ZOMERAK_GZIP)
    message(FATAL_ERROR "gzip is needed to compress ${input}")
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh ${ZOMERAK_GZIP} ${input} ${output}
    DEPENDS ${input}
    COMMENT "Compressing ${output}"
    VERBATIM)
endfunction()

# zomerak_install_man_pages(TARGET PAGE...): installs manual pages that the
# build writes (section 1, named NAME.1), compressed, into ZOMERAK_MAN1_DIR.
# TARGET is the build target that writes them; a target of its own,
# TARGET_gz, compresses them and is built with everything.
function(zomerak_install_man_pages target)
  set(compressed)
  foreach(page IN LISTS ARGN)
    get_filename_component(name ${page} NAME)
    set(gz ${CMAKE_BINARY_DIR}/man/${name}.gz)
    zomerak_gzip(${page} ${gz})
    list(APPEND compressed ${gz})
  endforeach()
  add_custom_target(${target}_gz ALL DEPENDS ${compressed})
  add_dependencies(${target}_gz ${target})
  install(FILES ${compressed} DESTINATION ${ZOMERAK_MAN1_DIR})
endfunction()

# zomerak_install_bash_completion(FILE COMMAND): installs a completion script
# that the build writes, as bash-completion loads it on demand: named after
# the command it completes, in ZOMERAK_BASH_COMPLETION_DIR.
function(zomerak_install_bash_completion file command)
  install(FILES ${file} DESTINATION ${ZOMERAK_BASH_COMPLETION_DIR} RENAME ${command})
endfunction()

# zomerak_replace_old_link(PROGRAM): an install step, before the program's
# own, that removes bin/PROGRAM when it is a symbolic link. Earlier versions
# installed the programs into lib/zomerak with links in bin; installing onto
# the link follows it and leaves the link, so bin would go on starting the
# old program in lib/zomerak.
function(zomerak_replace_old_link program)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    if(IS_SYMLINK \"\${link}\")
      file(REMOVE \"\${link}\")
      message(STATUS \"Removed the link of an earlier version: \${link}\")
    endif()
  ")
endfunction()
