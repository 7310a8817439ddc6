# The runner (options, script, headless play) is a library so tests and fuzzers use it too.
file(GLOB TESSORA_RUNNER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/runner/*.cpp)
add_library(tessora_runner STATIC ${TESSORA_RUNNER_SOURCES})
target_link_libraries(tessora_runner PUBLIC tessora_game CLI11::CLI11)
target_include_directories(tessora_runner PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(tessora_runner PRIVATE TESSORA_BUILT_EVENTS_URL="${TESSORA_EVENTS_URL}")

if(EMSCRIPTEN)
  include(${CMAKE_SOURCE_DIR}/cmake/WebPage.cmake)
  return()
endif()

file(GLOB TESSORA_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/tessora/*.cpp)
add_executable(tessora ${TESSORA_APP_SOURCES})
target_link_libraries(tessora PRIVATE tessora_runner)

# The level tool links the rules library only: no engine, no outside service.
file(GLOB TESSORA_LEVELS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/levels/*.cpp)
foreach(f ${TESSORA_LEVELS_SOURCES})
  file(STRINGS ${f} engine_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](engine|app)/")
  if(engine_includes)
    message(FATAL_ERROR "${f}: the level tool may not include the engine or the app: ${engine_includes}")
  endif()
endforeach()
add_executable(tessora-levels ${TESSORA_LEVELS_SOURCES})
target_link_libraries(tessora-levels PRIVATE tessora_rules CLI11::CLI11 fmt::fmt nlohmann_json::nlohmann_json)

# Its drawing host: the game, headless and without its outside services, draws one level
# to PNG for `tessora-levels show --png`, which runs it from its own folder.
add_executable(tessora-draw-level ${CMAKE_SOURCE_DIR}/app/drawlevel/main.cpp)
target_link_libraries(tessora-draw-level PRIVATE tessora_runner)
add_dependencies(tessora-levels tessora-draw-level)

# Resources sit next to the executables, where the game looks for them first.
file(MAKE_DIRECTORY ${CMAKE_SOURCE_DIR}/resources)
add_custom_target(tessora_resources ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/resources)
