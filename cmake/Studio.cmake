# The level studio's page (build-web/studio.html and studio/): the level tool's check,
# generator and table writer compiled to a small module of their own, called from a Web
# Worker. It links the rules library only (the table's parser, the checks, the maker),
# and the level tool's JSON of a checked level.
file(GLOB TESSORA_STUDIO_WEB CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/studio/*)
add_executable(tessora-studio-rules ${CMAKE_SOURCE_DIR}/app/studio/StudioRules.cpp
  ${CMAKE_SOURCE_DIR}/app/levels/LevelJson.cpp)
target_link_libraries(tessora-studio-rules PRIVATE tessora_rules nlohmann_json::nlohmann_json)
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
