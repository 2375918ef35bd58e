# The shipped configuration file: zomerak-make-config turns the readable
# data/definitions.txt into ZOMERAK.CFG next to the executables (which makes
# the build folder a portable program), and the install step puts it in
# share/zomerak, the read-only default of an installed program.
add_executable(zomerak-make-config ${CMAKE_CURRENT_SOURCE_DIR}/make_config.cpp)
target_link_libraries(zomerak-make-config PRIVATE zomerak_conversion zomerak_core)

set(ZOMERAK_DEFINITIONS ${PROJECT_SOURCE_DIR}/data/definitions.txt)
set(ZOMERAK_SHIPPED_CFG ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/ZOMERAK.CFG)
add_custom_command(
  OUTPUT ${ZOMERAK_SHIPPED_CFG}
  COMMAND zomerak-make-config ${ZOMERAK_DEFINITIONS} ${ZOMERAK_SHIPPED_CFG}
  DEPENDS ${ZOMERAK_DEFINITIONS} zomerak-make-config
  COMMENT "Writing ZOMERAK.CFG from data/definitions.txt"
  VERBATIM)
add_custom_target(zomerak-config ALL DEPENDS ${ZOMERAK_SHIPPED_CFG})

install(FILES ${ZOMERAK_SHIPPED_CFG} DESTINATION ${ZOMERAK_SHARE_DIR})
