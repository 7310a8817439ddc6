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
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  -sMINIFY_HTML=0 --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources"
  "SHELL:--preload-file ${TESSORA_WEB_FONT}@/fonts/DejaVuSans.ttf")

include(${CMAKE_SOURCE_DIR}/cmake/Studio.cmake)

# What the page needs beside the link's output, and the compressed twins of it all.
find_program(TESSORA_BROTLI brotli REQUIRED)
file(GLOB TESSORA_PAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.py ${CMAKE_SOURCE_DIR}/web/page.*
  ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/tessora.webmanifest)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page.stamp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/finish_page.py ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/web
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/page.stamp
  DEPENDS tessora tessora_studio ${CMAKE_BINARY_DIR}/studio.stamp ${TESSORA_PAGE_SOURCES}
  COMMENT "Finishing the page: its script, style and compressed twins")
add_custom_target(tessora_page ALL DEPENDS ${CMAKE_BINARY_DIR}/page.stamp)

# The frame benchmark's page (bench/web): the benchmark scene against the same picture
# drawn straight with SDL. Not part of the game's download.
option(TESSORA_WEB_BENCH "Build the benchmark pages too (scripts/web -DTESSORA_WEB_BENCH=ON)" OFF)
if(TESSORA_WEB_BENCH)
  add_executable(tessora-frame-bench ${CMAKE_SOURCE_DIR}/bench/web/FrameBench.cpp ${CMAKE_SOURCE_DIR}/bench/GameBenchScene.cpp)
  add_dependencies(tessora-frame-bench tessora_web_font)
  target_include_directories(tessora-frame-bench PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(tessora-frame-bench PRIVATE tessora_game)
  set_target_properties(tessora-frame-bench PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/bench-shell.html;${TESSORA_WEB_FONT}")
  target_link_options(tessora-frame-bench PRIVATE -sMINIFY_HTML=0 --shell-file ${CMAKE_SOURCE_DIR}/web/bench-shell.html
    "SHELL:--preload-file ${TESSORA_WEB_FONT}@/fonts/DejaVuSans.ttf")

  # The hint's answer time on the shipped levels, the desktop benchmark's boards; no canvas.
  add_executable(tessora-hint-bench ${CMAKE_SOURCE_DIR}/bench/web/HintBench.cpp ${CMAKE_SOURCE_DIR}/bench/HintTiming.cpp)
  target_link_libraries(tessora-hint-bench PRIVATE tessora_game)
  set_target_properties(tessora-hint-bench PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/hint-bench-shell.html;${CMAKE_SOURCE_DIR}/resources/LevelDesign.csv")
  target_link_options(tessora-hint-bench PRIVATE -sMINIFY_HTML=0 --shell-file ${CMAKE_SOURCE_DIR}/web/hint-bench-shell.html
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources/LevelDesign.csv@/resources/LevelDesign.csv")
endif()
