# SPDX-License-Identifier: MIT
# After the module is linked: the page's own files beside it, and the service
# worker with the list of every file and a version from their contents.
#   cmake -DSRC=web -DROOT=. -DOUT=build-web -DASSETS=... -DPAGE=... -DLATER=a,b -P finish_page.cmake
# The page counts the module's bytes for its loading bar.
file(SIZE ${OUT}/kwirlo.wasm KWIRLO_WASM_BYTES)
file(SIZE ${OUT}/kwirlo.data KWIRLO_DATA_BYTES)
configure_file(${SRC}/index.html ${OUT}/index.html @ONLY)
configure_file(${SRC}/manifest.webmanifest ${OUT}/manifest.webmanifest COPYONLY)
# The icons as the browser's smaller copies (web_assets.py).
set(icons icon-192.png icon-512.png icon-maskable-192.png icon-maskable-512.png)
foreach(f ${icons})
  configure_file(${PAGE}/${f} ${OUT}/${f} COPYONLY)
endforeach()
# The font's licence travels with the font.
file(MAKE_DIRECTORY ${OUT}/licences)
file(GLOB licences ${ROOT}/assets/fonts/*.COPYRIGHT ${ROOT}/assets/fonts/*.GPL-2 ${ROOT}/assets/fonts/*.FONT-EXCEPTION)
foreach(f ${licences})
  get_filename_component(name ${f} NAME)
  configure_file(${f} ${OUT}/licences/${name} COPYONLY)
endforeach()

# The files that come after the first frame, from the browser's copies of
# the assets, beside the page under their own paths (the pack is made there).
string(REPLACE "," ";" later "${LATER}")
foreach(f ${later})
  if(f MATCHES "^assets/(.*)")
    configure_file(${ASSETS}/${CMAKE_MATCH_1} ${OUT}/${f} COPYONLY)
  endif()
endforeach()

set(files "./")
set(digests "")
file(GLOB shipped_licences RELATIVE ${OUT} ${OUT}/licences/*)
# The maskable icons are the home screen's, which keeps its own copy: the
# offline game never opens them.
foreach(f index.html kwirlo.js kwirlo.wasm kwirlo.data manifest.webmanifest icon-192.png icon-512.png ${shipped_licences}
    ${later})
  if(NOT EXISTS ${OUT}/${f})
    message(FATAL_ERROR "the page is missing ${f}")
  endif()
  file(MD5 ${OUT}/${f} digest)
  string(APPEND digests "${digest}")
  list(APPEND files "${f}")
endforeach()
string(MD5 KWIRLO_VERSION "${digests}")
string(SUBSTRING ${KWIRLO_VERSION} 0 12 KWIRLO_VERSION)
list(TRANSFORM files PREPEND "'")
list(TRANSFORM files APPEND "'")
list(JOIN files ", " KWIRLO_FILES)
configure_file(${SRC}/sw.js.in ${OUT}/sw.js @ONLY)
