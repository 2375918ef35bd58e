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
