# The layers hold: an upward include does not build, and no include of src/ breaks them.

# Probes built only by the tests: each is compiled as a file of the research layer would be.
foreach(probe research_includes_reports research_includes_records)
  add_library(layer_probe_${probe} OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/layers/probes/${probe}.cpp)
  target_link_libraries(layer_probe_${probe} PRIVATE oyunlab_research)
endforeach()
add_test(NAME Layers.AnUpwardIncludeDoesNotBuild
         COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_research_includes_reports)
# Fails for the missing header, not for any other reason (GCC's words, then clang's).
set_tests_properties(Layers.AnUpwardIncludeDoesNotBuild PROPERTIES RESOURCE_LOCK layer_probes
  PASS_REGULAR_EXPRESSION "reports/ReportText\\.h: No such file|'reports/ReportText\\.h' file not found")
add_test(NAME Layers.AnIncludeOfALowerLayerBuilds
         COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_research_includes_records)
set_tests_properties(Layers.AnIncludeOfALowerLayerBuilds PROPERTIES RESOURCE_LOCK layer_probes)

add_test(NAME Layers.NoIncludeOfTheSourcesBreaksTheLayers
         COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/layers.sh ${CMAKE_SOURCE_DIR})
add_test(NAME Layers.TheCheckNamesEveryIncludeThatBreaksTheLayers
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/layers/layer_check_test.sh ${CMAKE_SOURCE_DIR})
