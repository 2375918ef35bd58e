# zomerak-convert, the command-line tool. In the build folder it reads the
# ZOMERAK.CFG beside it; installed, the shipped one under share/zomerak and
# each user's copy (conversion/config_location.h).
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

zomerak_replace_old_link(zomerak-convert)
install(TARGETS zomerak-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
