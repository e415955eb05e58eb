# oyunlab-server: the study server (desktop build only). Its sources stay out of the game's
# libraries; it links the research layer (and the layers below) for the export's columns
# and writer.
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The researchers' page draws enrolment codes as QR codes.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)

set(OYUNLAB_MIGRATIONS_CPP ${CMAKE_BINARY_DIR}/generated/server/MigrationFiles.cpp)
file(GLOB OYUNLAB_MIGRATION_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/server/migrations/*.sql)
add_custom_command(
  OUTPUT ${OYUNLAB_MIGRATIONS_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${OYUNLAB_MIGRATIONS_CPP} -DDIR=${CMAKE_SOURCE_DIR}/src/server/migrations
          -P ${CMAKE_SOURCE_DIR}/src/server/migrations/Migrations.cmake
  DEPENDS ${OYUNLAB_MIGRATION_FILES} ${CMAKE_SOURCE_DIR}/src/server/migrations/Migrations.cmake
  COMMENT "Building the schema migrations into the server")

file(GLOB OYUNLAB_SERVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/server/*.cpp
     ${CMAKE_SOURCE_DIR}/src/server/page/*.cpp)
add_executable(oyunlab-server ${OYUNLAB_SERVER_SOURCES} ${OYUNLAB_MIGRATIONS_CPP})
# Its own include root, as each layer has one: it sees "server/…" and the research layer's.
set(OYUNLAB_SERVER_ROOT ${CMAKE_BINARY_DIR}/layers/server)
file(MAKE_DIRECTORY ${OYUNLAB_SERVER_ROOT})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/server ${OYUNLAB_SERVER_ROOT}/server SYMBOLIC)
target_include_directories(oyunlab-server PRIVATE ${OYUNLAB_SERVER_ROOT})
target_link_libraries(oyunlab-server PRIVATE oyunlab_research PkgConfig::LIBPQ PkgConfig::HTTPLIB PkgConfig::SODIUM
                      PkgConfig::QRENCODE                       nlohmann_json::nlohmann_json Threads::Threads)
oyunlab_target_options(oyunlab-server)

# The fault harness (bench/sync_faults): simulated devices through real servers, faults
# injected; its small fixed-seed run is a test too (tests/server/ServerTests.cmake).
# The throw-away PostgreSQL cluster both the harness and the server's tests start, stop and
# crash: one helper for both.
add_library(oyunlab_own_cluster STATIC ${CMAKE_SOURCE_DIR}/tests/server/OwnCluster.cpp)
target_include_directories(oyunlab_own_cluster PUBLIC ${CMAKE_SOURCE_DIR}/tests/server)
target_link_libraries(oyunlab_own_cluster PUBLIC PkgConfig::LIBPQ)
target_compile_definitions(oyunlab_own_cluster PRIVATE OYUNLAB_CLUSTER_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
oyunlab_target_options(oyunlab_own_cluster)
file(GLOB OYUNLAB_SYNC_FAULTS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/sync_faults/*.cpp)
add_executable(sync_faults ${OYUNLAB_SYNC_FAULTS_SOURCES})
target_link_libraries(sync_faults PRIVATE oyunlab_own_cluster PkgConfig::LIBPQ PkgConfig::HTTPLIB
                      SQLite::SQLite3 nlohmann_json::nlohmann_json Threads::Threads)
target_compile_definitions(sync_faults PRIVATE OYUNLAB_SERVER_EXECUTABLE="$<TARGET_FILE:oyunlab-server>"
                                               OYUNLAB_DESKTOP_EXECUTABLE="$<TARGET_FILE:oyunlab>")
add_dependencies(sync_faults oyunlab-server oyunlab)
oyunlab_target_options(sync_faults)
