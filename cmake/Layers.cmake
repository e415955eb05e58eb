# The game's layers, lowest first: each is one static library of the .cpp files in its folder
# of src/ and links only the layers below it. A layer's include root holds its own folder
# alone (a link to src/<layer>), and a layer sees only its own root and those below, so an
# upward include ("reports/X.h" from research) does not compile.
set(OYUNLAB_LAYERS platform records research presentation reports games entry scenes app)
# Folders of src/ that are no layer of the game: the study server is its own program.
set(OYUNLAB_NOT_LAYERS server)

# A folder of src/ in neither list would silently drop out of the build: refuse it.
file(GLOB src_folders LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*)
foreach(folder ${src_folders})
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${folder} AND NOT folder IN_LIST OYUNLAB_LAYERS
     AND NOT folder IN_LIST OYUNLAB_NOT_LAYERS)
    message(FATAL_ERROR "src/${folder} is no layer: add it to OYUNLAB_LAYERS in cmake/Layers.cmake")
  endif()
endforeach()

# The sources of one layer: every .cpp under its folder, less those of the other target
# (desktop or browser) and main().
function(oyunlab_layer_sources layer out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/src/app/main\\.cpp$")
  if(EMSCRIPTEN)
    list(FILTER sources EXCLUDE REGEX "/src/platform/mail/SmtpClient\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "/src/platform/mail/CurlLibrary\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "/src/platform/mail/HeloName\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "/src/platform/net/CurlHttpClient\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "/src/platform/net/NetlinkWatcher\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "/src/platform/video/FfmpegLibrary\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "/src/platform/services/StorageStatus\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "/src/platform/services/Downloads\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "/src/platform/services/Host\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "/src/platform/store/FolderKeeping\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "/src/platform/web/")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The layer check is part of the build: every layer library waits for scripts/layers.sh,
# which runs again whenever a file of src/ changes, so a relative or angle include that the
# include roots would let through fails `cmake --build` with its file, line and rule.
file(GLOB_RECURSE layer_checked_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*)
set(layer_check_stamp ${CMAKE_BINARY_DIR}/layers/checked.stamp)
add_custom_command(OUTPUT ${layer_check_stamp}
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/layers.sh ${CMAKE_SOURCE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${layer_check_stamp}
  DEPENDS ${layer_checked_files} ${CMAKE_SOURCE_DIR}/scripts/layers.sh ${CMAKE_SOURCE_DIR}/cmake/Layers.cmake
  COMMENT "Checking the layers of src/ (scripts/layers.sh)"
  VERBATIM)
add_custom_target(oyunlab_layer_check DEPENDS ${layer_check_stamp})

set(below "")
foreach(layer ${OYUNLAB_LAYERS})
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  oyunlab_layer_sources(${layer} sources)
  add_library(oyunlab_${layer} STATIC ${sources})
  target_include_directories(oyunlab_${layer} PUBLIC ${root})
  target_link_libraries(oyunlab_${layer} PUBLIC ${below})
  oyunlab_target_options(oyunlab_${layer})
  add_dependencies(oyunlab_${layer} oyunlab_layer_check)
  set(below oyunlab_${layer})
endforeach()

target_compile_definitions(oyunlab_platform PUBLIC OYUNLAB_VERSION="${PROJECT_VERSION}")
# FFmpeg's and libcurl's headers only: their libraries are loaded when the first clip or
# the first mail needs them.
target_include_directories(oyunlab_platform SYSTEM PUBLIC ${FFMPEG_INCLUDE_DIRS})
target_include_directories(oyunlab_platform SYSTEM PUBLIC
  $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(oyunlab_platform PUBLIC PkgConfig::XLSXWRITER)
target_compile_definitions(oyunlab_platform PUBLIC OYUNLAB_HAS_XLSXWRITER=1)
target_link_libraries(oyunlab_platform PUBLIC
  PkgConfig::SDL PkgConfig::BULLET PkgConfig::SODIUM ${CMAKE_DL_LIBS}
  SQLite::SQLite3 tomlplusplus::tomlplusplus nlohmann_json::nlohmann_json
  Threads::Threads)

# The whole game, every layer: what the executable, the tests, the benchmarks and the fuzz
# targets link.
add_library(oyunlab_core INTERFACE)
target_link_libraries(oyunlab_core INTERFACE oyunlab_app)
