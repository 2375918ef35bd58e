# The desktop program zomerak, its help pages and its desktop entry. In the
# build folder ZOMERAK.CFG and the help folder stand beside the executable.
add_executable(zomerak ${CMAKE_CURRENT_LIST_DIR}/zomerak_main.cpp)
target_link_libraries(zomerak PRIVATE zomerak_ui)
set_target_properties(zomerak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

# The help pages, copied beside the program whenever one changes.
file(GLOB zomerak_help_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/help/*)
set(zomerak_help_outputs)
foreach(help_file IN LISTS zomerak_help_files)
  get_filename_component(help_name ${help_file} NAME)
  set(help_output ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/help/${help_name})
  add_custom_command(OUTPUT ${help_output}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${help_file} ${help_output}
    DEPENDS ${help_file}
    COMMENT "Copying help page ${help_name}")
  list(APPEND zomerak_help_outputs ${help_output})
endforeach()
add_custom_target(zomerak_help ALL DEPENDS ${zomerak_help_outputs})
add_dependencies(zomerak zomerak_help)

# Installed: the program in bin, its help pages in share/zomerak/help beside
# the shipped ZOMERAK.CFG (the program's folder of an installed program,
# conversion/config_location.h), the desktop entry, the icons. The settings
# of each user go to ~/.config/Zomerak, so any prefix serves:
# cmake --install build --prefix ~/.local, or the Debian package's /usr.
zomerak_replace_old_link(zomerak)
install(TARGETS zomerak RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${zomerak_help_files} DESTINATION ${ZOMERAK_SHARE_DIR}/help)
# The desktop entry names the program by the prefix given to cmake --install,
# so that it starts even where that bin folder is not on the PATH.
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  file(READ \"${PROJECT_SOURCE_DIR}/ui/install/zomerak.desktop.in\" entry)
  string(REPLACE \"@ZOMERAK_EXEC@\" \"\${prefix}/${CMAKE_INSTALL_BINDIR}/zomerak\" entry \"\${entry}\")
  set(appdir \"\$ENV{DESTDIR}\${prefix}/${CMAKE_INSTALL_DATADIR}/applications\")
  file(WRITE \"\${appdir}/zomerak.desktop\" \"\${entry}\")
  message(STATUS \"Installing: \${appdir}/zomerak.desktop\")
")
set(zomerak_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/ui/install/zomerak.svg DESTINATION ${zomerak_icons}/scalable/apps)
# The icon drawn at the usual sizes for menus and software centres that want
# pixels, when rsvg-convert (Debian librsvg2-bin) is there to draw it.
find_program(ZOMERAK_RSVG_CONVERT rsvg-convert)
if(ZOMERAK_RSVG_CONVERT)
  set(zomerak_png_icons)
  foreach(size 16 24 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/zomerak.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${ZOMERAK_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/ui/install/zomerak.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/ui/install/zomerak.svg
      COMMENT "Drawing the ${size}x${size} icon"
      VERBATIM)
    list(APPEND zomerak_png_icons ${png})
    install(FILES ${png} DESTINATION ${zomerak_icons}/${size}x${size}/apps)
  endforeach()
  add_custom_target(zomerak_icons ALL DEPENDS ${zomerak_png_icons})
else()
  message(STATUS "rsvg-convert not found (Debian librsvg2-bin): only the scalable icon is installed")
endif()
add_dependencies(zomerak zomerak-config)

# The manual page zomerak(1), made by help2man from zomerak --help and
# --version (answered without a display), so that the page and the help
# cannot drift apart; zomerak.h2m adds what --help does not say.
find_program(ZOMERAK_HELP2MAN help2man)
if(ZOMERAK_HELP2MAN)
  set(zomerak_man_page ${CMAKE_BINARY_DIR}/man/zomerak.1)
  add_custom_command(OUTPUT ${zomerak_man_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${ZOMERAK_HELP2MAN} --no-info --section=1
            "--name=geodetic calculator for surveyors and navigators"
            --include=${CMAKE_CURRENT_LIST_DIR}/zomerak.h2m
            --output=${zomerak_man_page} $<TARGET_FILE:zomerak>
    DEPENDS zomerak ${CMAKE_CURRENT_LIST_DIR}/zomerak.h2m
    COMMENT "Writing the manual page zomerak.1"
    VERBATIM)
  add_custom_target(zomerak_man ALL DEPENDS ${zomerak_man_page})
  zomerak_install_man_pages(zomerak_man ${zomerak_man_page})
  set(ZOMERAK_DESKTOP_MAN_PAGE ${zomerak_man_page} CACHE INTERNAL "the manual page of zomerak, made by the build")
else()
  message(STATUS "help2man not found (Debian help2man): the manual page zomerak(1) is not made")
  unset(ZOMERAK_DESKTOP_MAN_PAGE CACHE)
endif()
