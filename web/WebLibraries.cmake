# The libraries of the browser build, built by scripts/web.sh into OYUNLAB_WEB_PREFIX, as
# the imported targets the desktop build gets from pkg-config and find_package.
if(NOT OYUNLAB_WEB_PREFIX)
  message(FATAL_ERROR "The browser build is made by scripts/web.sh (OYUNLAB_WEB_PREFIX is not set)")
endif()
set(web_lib ${OYUNLAB_WEB_PREFIX}/lib)
set(web_include ${OYUNLAB_WEB_PREFIX}/include)

function(oyunlab_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  foreach(lib ${ARG_LIBS})
    if(NOT EXISTS ${web_lib}/${lib})
      message(FATAL_ERROR "${web_lib}/${lib} is missing: run scripts/web.sh")
    endif()
    # By path: a -l name would make emscripten reach for its own (downloaded) port.
    target_link_libraries(${name} INTERFACE ${web_lib}/${lib})
  endforeach()
  target_include_directories(${name} INTERFACE ${web_include} ${ARG_INCLUDES})
  target_compile_definitions(${name} INTERFACE ${ARG_DEFINES})
endfunction()

oyunlab_web_library(PkgConfig::SDL INCLUDES ${web_include}/SDL2
  LIBS libSDL2_ttf.a libfreetype.a libSDL2_image.a libSDL2_mixer.a libSDL2.a)
oyunlab_web_library(PkgConfig::FFMPEG LIBS libavformat.a libavcodec.a libswscale.a libavutil.a)
oyunlab_web_library(PkgConfig::BULLET INCLUDES ${web_include}/bullet
  LIBS libBulletDynamics.a libBulletCollision.a libLinearMath.a)
oyunlab_web_library(SQLite::SQLite3 LIBS libsqlite3.a)
oyunlab_web_library(PkgConfig::SODIUM LIBS libsodium.a)
oyunlab_web_library(PkgConfig::XLSXWRITER LIBS libxlsxwriter.a libz.a)
# Header-only, copied from the Debian -dev packages.
oyunlab_web_library(tomlplusplus::tomlplusplus DEFINES TOML_HEADER_ONLY=1)
oyunlab_web_library(nlohmann_json::nlohmann_json)
# Not on the web: a page cannot speak SMTP, and there are no threads.
add_library(CURL::libcurl INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

# toml++ and nlohmann report errors as exceptions, which the settings and import catch.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
