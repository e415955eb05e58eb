# How the browser build links the game: see scripts/web.sh for the site around it.
target_include_directories(oyunlab_platform BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/src/platform/web/compat)
set_target_properties(oyunlab PROPERTIES OUTPUT_NAME game SUFFIX ".js")
target_link_options(oyunlab PRIVATE
  # The game loop, the scripted runs and the autoplay stay as they are on the desktop: each
  # frame yields to the browser (ASYNCIFY) instead of the loop being turned inside out.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  # Asyncify instruments every function that might reach a frame's yield, and takes an indirect
  # call as one that might: so the allocator (its new-handler), destructors, SDL_SetError and
  # the C libraries (SQLite, FFmpeg, FreeType, SDL_ttf, SDL_image, Bullet, libxlsxwriter,
  # libsodium, zlib: none calls back into the game loop) would carry that code for nothing.
  # They are left out: 170 KB less brotli in game.wasm.
  -sASYNCIFY_REMOVE=@${CMAKE_SOURCE_DIR}/web/asyncify-remove.txt
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1 -lGL -sMAX_WEBGL_VERSION=2
  -sEXIT_RUNTIME=1
  # SDL's audio resumes its context on the first touch and calls back through dynCall; the
  # text entry hands strings over. (In a file: the names' "$" does not survive make.)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  # SHELL: keeps each option with its value (CMake would merge the repeated flag).
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/module.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/storage.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/tabs.js"
  # The tablet's side of the page: sound, screen, closing (after module.js, which they extend).
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/sound.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/screen.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/closing.js"
  # The sync's requests with fetch (after module.js: its pagehide handler runs first).
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/sync.js"
  "SHELL:--preload-file ${OYUNLAB_WEB_ASSETS}@/assets"
  # Where the desktop finds DejaVu Sans, so the renderer looks in the same place.
  "SHELL:--preload-file ${OYUNLAB_WEB_FONTS}@/usr/share/fonts/truetype/dejavu")
set_property(TARGET oyunlab APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/asyncify-remove.txt
  ${CMAKE_SOURCE_DIR}/web/page/module.js
  ${CMAKE_SOURCE_DIR}/web/page/storage.js ${CMAKE_SOURCE_DIR}/web/page/tabs.js
  ${CMAKE_SOURCE_DIR}/web/page/sound.js ${CMAKE_SOURCE_DIR}/web/page/screen.js ${CMAKE_SOURCE_DIR}/web/page/closing.js
  ${CMAKE_SOURCE_DIR}/web/page/sync.js
  ${OYUNLAB_WEB_FONTS}/DejaVuSans.ttf ${OYUNLAB_WEB_FONTS}/DejaVuSans-Bold.ttf)
# The compatibility <coroutine> names std::experimental's types, which clang 14 reports as
# deprecated at every co_await.
target_compile_options(oyunlab_platform PUBLIC -Wno-deprecated-experimental-coroutine)
# The desktop loads FFmpeg at run time; the browser build links its small one.
target_link_libraries(oyunlab_platform PUBLIC PkgConfig::FFMPEG)
