# The studio's server: a library of its own (its tests, fuzzer and bench link it) over
# cpp-httplib, SQLite and libpq; it shares nothing with the game but the libraries.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(SQLite3 REQUIRED)
find_package(PostgreSQL REQUIRED)

file(GLOB TESSORA_SERVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/server/*.cpp)
add_library(tessora_server STATIC ${TESSORA_SERVER_SOURCES})
target_include_directories(tessora_server PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tessora_server PUBLIC PkgConfig::HTTPLIB SQLite::SQLite3 PostgreSQL::PostgreSQL
  nlohmann_json::nlohmann_json spdlog::spdlog fmt::fmt Threads::Threads)

add_executable(tessora-server ${CMAKE_SOURCE_DIR}/app/server/main.cpp)
target_link_libraries(tessora-server PRIVATE tessora_server CLI11::CLI11)
target_compile_definitions(tessora-server PRIVATE TESSORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
