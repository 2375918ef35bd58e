# The desktop program zomerak, its help pages and its desktop entry. The
# program keeps ZOMERAK.CFG and the help folder beside its executable.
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

# The program's folder (lib/zomerak) holds the program, ZOMERAK.CFG (see
# make_config.cmake) and the help pages; bin gets a link. The settings are
# written back into that folder when the program closes, so it must be
# writable by the user: install into a prefix of the user's own
# (cmake --install build --prefix ~/.local) or make the folder writable.
set(ZOMERAK_PROGRAM_FOLDER ${CMAKE_INSTALL_LIBDIR}/zomerak)
install(TARGETS zomerak RUNTIME DESTINATION ${ZOMERAK_PROGRAM_FOLDER})
install(FILES ${zomerak_help_files} DESTINATION ${ZOMERAK_PROGRAM_FOLDER}/help)
# The link and the desktop entry name the prefix given to cmake --install.
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(bindir \"\$ENV{DESTDIR}\${prefix}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bindir}\")
  file(CREATE_LINK \"../${ZOMERAK_PROGRAM_FOLDER}/zomerak\" \"\${bindir}/zomerak\" SYMBOLIC)
  message(STATUS \"Linking: \${bindir}/zomerak\")
  file(READ \"${PROJECT_SOURCE_DIR}/ui/install/zomerak.desktop.in\" entry)
  string(REPLACE \"@ZOMERAK_EXEC@\" \"\${prefix}/${CMAKE_INSTALL_BINDIR}/zomerak\" entry \"\${entry}\")
  set(appdir \"\$ENV{DESTDIR}\${prefix}/${CMAKE_INSTALL_DATADIR}/applications\")
  file(WRITE \"\${appdir}/zomerak.desktop\" \"\${entry}\")
  message(STATUS \"Installing: \${appdir}/zomerak.desktop\")
")
install(FILES ${PROJECT_SOURCE_DIR}/ui/install/zomerak.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
add_dependencies(zomerak zomerak-config)
