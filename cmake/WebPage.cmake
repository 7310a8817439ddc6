# The page: build-web/tessora.html, .js, .wasm and .data (the level table and the font).
find_program(TESSORA_PYFTSUBSET pyftsubset REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TESSORA_FONT_SOURCE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH "The font the page ships, cut down")

# The font cut to the glyphs the game can draw, made again when a text changes.
file(GLOB_RECURSE TESSORA_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/game/*.h
  ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/engine/*.h)
set(TESSORA_WEB_FONT ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf)
add_custom_command(OUTPUT ${TESSORA_WEB_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/glyphs.py ${CMAKE_BINARY_DIR}/fonts/glyphs.txt
    ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/engine
  # Hinting goes: the game asks FreeType for light hinting, which works from the outlines.
  COMMAND ${TESSORA_PYFTSUBSET} ${TESSORA_FONT_SOURCE} --text-file=${CMAKE_BINARY_DIR}/fonts/glyphs.txt
    --output-file=${TESSORA_WEB_FONT} --no-hinting --layout-features=kern --name-IDs=1,2
  DEPENDS ${CMAKE_SOURCE_DIR}/web/glyphs.py ${TESSORA_TEXT_SOURCES} ${TESSORA_FONT_SOURCE}
  COMMENT "Cutting the font to the game's glyphs")
add_custom_target(tessora_web_font DEPENDS ${TESSORA_WEB_FONT})

file(GLOB TESSORA_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
file(GLOB TESSORA_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
add_executable(tessora ${TESSORA_WEB_SOURCES})
add_dependencies(tessora tessora_web_font)
set_target_properties(tessora PROPERTIES SUFFIX ".html"
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html;${TESSORA_WEB_FONT};${TESSORA_RESOURCE_FILES}")
target_link_libraries(tessora PRIVATE tessora_runner)
target_link_options(tessora PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sMINIFY_HTML=0 --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources"
  "SHELL:--preload-file ${TESSORA_WEB_FONT}@/fonts/DejaVuSans.ttf")
