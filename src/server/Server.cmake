# oyunlab-server: the study server (desktop build only). Its sources stay out of the game's
# libraries; it links the research layer for the export's columns and writer.
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

set(OYUNLAB_MIGRATIONS_CPP ${CMAKE_BINARY_DIR}/generated/server/MigrationFiles.cpp)
file(GLOB OYUNLAB_MIGRATION_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/server/migrations/*.sql)
add_custom_command(
  OUTPUT ${OYUNLAB_MIGRATIONS_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${OYUNLAB_MIGRATIONS_CPP} -DDIR=${CMAKE_SOURCE_DIR}/src/server/migrations
          -P ${CMAKE_SOURCE_DIR}/src/server/migrations/Migrations.cmake
  DEPENDS ${OYUNLAB_MIGRATION_FILES} ${CMAKE_SOURCE_DIR}/src/server/migrations/Migrations.cmake
  COMMENT "Building the schema migrations into the server")

file(GLOB OYUNLAB_SERVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/server/*.cpp)
add_executable(oyunlab-server ${OYUNLAB_SERVER_SOURCES} ${OYUNLAB_MIGRATIONS_CPP})
target_include_directories(oyunlab-server PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(oyunlab-server PRIVATE oyunlab_core PkgConfig::LIBPQ PkgConfig::HTTPLIB PkgConfig::SODIUM
                      nlohmann_json::nlohmann_json Threads::Threads)
oyunlab_target_options(oyunlab-server)
