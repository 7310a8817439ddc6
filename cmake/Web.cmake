# The web build (emcmake): the libraries scripts/web built from Debian's sources into
# TESSORA_WEB_PREFIX, and what every object needs in the browser.
set(TESSORA_WEB_PREFIX "" CACHE PATH "Install prefix of the libraries built for the web (scripts/web)")
if(NOT TESSORA_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs TESSORA_WEB_PREFIX; scripts/web sets it")
endif()

# The game throws and catches its platform errors.
add_compile_options(-fexceptions)
# This toolchain's libc++ has coroutines only under std::experimental, which its clang
# calls deprecated on every use: the one way the game can have them here.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# The browser's platform services call fetch and IndexedDB themselves (engine/platform/web).
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web)
# SDL2's audio calls two of emscripten's JavaScript helpers, which its port would add
# (named in a file: their names start with a '$' no build tool passes through unharmed).
add_link_options(-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-sdl2-js.json)

# The C libraries install no pkg-config or CMake files that serve a static web build
# alike, so each is named by its archive.
function(tessora_web_library target archive)
  set(path "${TESSORA_WEB_PREFIX}/lib/${archive}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} is missing; run scripts/web to build the web libraries")
  endif()
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${path}"
    INTERFACE_INCLUDE_DIRECTORIES "${TESSORA_WEB_PREFIX}/include;${TESSORA_WEB_PREFIX}/include/SDL2")
endfunction()
# In link order: a library before the ones it uses.
tessora_web_library(web_sdl2_ttf libSDL2_ttf.a)
tessora_web_library(web_freetype libfreetype.a)
tessora_web_library(web_z libz.a)
tessora_web_library(web_sdl2 libSDL2.a)
tessora_web_library(web_box2d libbox2d.a)
tessora_web_library(web_crypto libcrypto.a)

find_package(nlohmann_json 3 REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)

# No PNG library and no PCRE2: the page writes no picture (engine/render/web/PngEncoder.cpp)
# and the tables split without regular expressions.
set(TESSORA_PLATFORM_LIBS web_sdl2_ttf web_freetype web_z web_sdl2 web_box2d
  web_crypto nlohmann_json::nlohmann_json spdlog::spdlog fmt::fmt)
# libcurl and fontconfig have no place in a page: the browser twins in engine/*/web/
# replace the desktop's.
set(TESSORA_PLATFORM web)
set(TESSORA_RULES_LIBS fmt::fmt)
