# The level studio's page (build-web/studio.html and studio/): the level tool's check,
# generator and table writer compiled to a small module of their own, called from a Web
# Worker. Only the rules and the table's parser are reached from its entry points; the
# linker leaves the rest of the game's library out.
set(TESSORA_STUDIO_RULES tessora_game)
file(GLOB TESSORA_STUDIO_WEB CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/studio/*)
add_executable(tessora-studio-rules ${CMAKE_SOURCE_DIR}/app/studio/StudioRules.cpp
  ${CMAKE_SOURCE_DIR}/app/levels/LevelCheck.cpp ${CMAKE_SOURCE_DIR}/app/levels/LevelJson.cpp
  ${CMAKE_SOURCE_DIR}/app/levels/TableRepeats.cpp ${CMAKE_SOURCE_DIR}/app/levels/LevelKey.cpp
  ${CMAKE_SOURCE_DIR}/app/levels/Generate.cpp)
target_link_libraries(tessora-studio-rules PRIVATE ${TESSORA_STUDIO_RULES})
set_target_properties(tessora-studio-rules PROPERTIES OUTPUT_NAME rules RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/studio)
target_link_options(tessora-studio-rules PRIVATE -sENVIRONMENT=worker -sEXPORTED_RUNTIME_METHODS=ccall
  "-sEXPORTED_FUNCTIONS=_studio_parse,_studio_check,_studio_repeats,_studio_write,_studio_generate"
  --no-entry -sFILESYSTEM=0)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/studio.stamp
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/studio/studio.html ${CMAKE_BINARY_DIR}/studio.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/studio/studio.js ${CMAKE_SOURCE_DIR}/web/studio/worker.js
    ${CMAKE_SOURCE_DIR}/web/studio/studio.css ${CMAKE_BINARY_DIR}/studio/
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/studio.stamp
  DEPENDS ${TESSORA_STUDIO_WEB}
  COMMENT "Copying the studio's page")
add_custom_target(tessora_studio DEPENDS ${CMAKE_BINARY_DIR}/studio.stamp tessora-studio-rules)
