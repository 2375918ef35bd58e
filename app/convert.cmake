# zomerak-convert, the command-line tool. It reads ZOMERAK.CFG from its own
# folder, so it lands and is installed beside the desktop program.
add_executable(zomerak-convert
  ${CMAKE_CURRENT_LIST_DIR}/convert_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_point.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_command.h)
target_include_directories(zomerak-convert PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(zomerak-convert PRIVATE ZOMERAK_VERSION="${PROJECT_VERSION}")
target_link_libraries(zomerak-convert PRIVATE zomerak_datafiles zomerak_conversion zomerak_core)
if(ZOMERAK_EPSG)
  target_sources(zomerak-convert PRIVATE ${CMAKE_CURRENT_LIST_DIR}/convert_epsg.cpp)
  target_compile_definitions(zomerak-convert PRIVATE ZOMERAK_HAS_EPSG)
  target_link_libraries(zomerak-convert PRIVATE zomerak_epsg)
endif()

install(TARGETS zomerak-convert RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/zomerak)
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zomerak-convert\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"../${CMAKE_INSTALL_LIBDIR}/zomerak/zomerak-convert\" \"\${link}\" SYMBOLIC)
  message(STATUS \"Linking: \${link}\")
")
