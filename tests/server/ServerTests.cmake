# The study server's tests: the real oyunlab-server over real HTTP against a throw-away
# PostgreSQL cluster, which the ServerDatabase fixture starts before them and stops after
# (so "ctest -R Server" alone works too).
find_package(ZLIB REQUIRED)
file(GLOB OYUNLAB_SERVER_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/server/*.cpp)
list(FILTER OYUNLAB_SERVER_TEST_SOURCES EXCLUDE REGEX "/OwnCluster\\.cpp$")  # oyunlab_own_cluster
add_executable(oyunlab_server_tests ${OYUNLAB_SERVER_TEST_SOURCES})
target_include_directories(oyunlab_server_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/server)
target_link_libraries(oyunlab_server_tests PRIVATE oyunlab_research oyunlab_own_cluster PkgConfig::LIBPQ PkgConfig::HTTPLIB
                      ZLIB::ZLIB GTest::gtest GTest::gtest_main)
set(OYUNLAB_SERVER_TEST_CLUSTER_FILE ${CMAKE_BINARY_DIR}/server-test-cluster)
target_compile_definitions(oyunlab_server_tests PRIVATE
  OYUNLAB_SERVER_EXECUTABLE="$<TARGET_FILE:oyunlab-server>"
  OYUNLAB_DESKTOP_EXECUTABLE="$<TARGET_FILE:oyunlab>"
  OYUNLAB_SERVER_TEST_CLUSTER_FILE="${OYUNLAB_SERVER_TEST_CLUSTER_FILE}"
  OYUNLAB_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(oyunlab_server_tests oyunlab-server oyunlab)
oyunlab_target_options(oyunlab_server_tests)

add_test(NAME ServerDatabase.Start
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/server/cluster_fixture.sh start ${OYUNLAB_SERVER_TEST_CLUSTER_FILE})
add_test(NAME ServerDatabase.Stop
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/server/cluster_fixture.sh stop ${OYUNLAB_SERVER_TEST_CLUSTER_FILE})
set_tests_properties(ServerDatabase.Start PROPERTIES FIXTURES_SETUP ServerDatabase)
set_tests_properties(ServerDatabase.Stop PROPERTIES FIXTURES_CLEANUP ServerDatabase)
gtest_discover_tests(oyunlab_server_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
  PROPERTIES FIXTURES_REQUIRED ServerDatabase)

# The fault harness's small fixed-seed run: servers killed after their commits, PostgreSQL
# crashed four times, replies lost, withdrawals both ways in flight; beside them three real
# devices (the oyunlab executable), each sync killed at a send, at the reply and while it
# notes the reply, a store restored from an older copy, withdrawals on the device and by the
# team, each three times. The invariant decides.
add_test(NAME ServerFaultHarness.SmallFixedSeedRunKeepsEveryEventOnce
         COMMAND $<TARGET_FILE:sync_faults> --devices 6 --events 600 --batch 50 --seed 28 --real-devices 3
                 --real-rounds 6)
