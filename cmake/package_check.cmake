# Builds the .deb into a scratch folder and reads it back: the file name, the
# files a desktop needs, and the libraries it depends on.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND cpack --config "${BUILD_DIR}/CPackConfig.cmake" -B "${OUT}"
                WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb "${OUT}/kwirlo_${VERSION}_${arch}.deb")
if(NOT status EQUAL 0 OR NOT EXISTS "${deb}")
  message(FATAL_ERROR "cpack did not make ${deb}: ${status}\n${log}")
endif()
execute_process(COMMAND dpkg-deb -c "${deb}" OUTPUT_VARIABLE listing RESULT_VARIABLE status)
foreach(file usr/bin/kwirlo usr/share/kwirlo/assets/fonts/fusion_pixel.otf
             usr/share/kwirlo/assets/ui/frame_console.png usr/share/kwirlo/assets/audio/victory.ogg
             usr/share/applications/kwirlo.desktop usr/share/metainfo/kwirlo.metainfo.xml
             usr/share/icons/hicolor/48x48/apps/kwirlo.png usr/share/icons/hicolor/512x512/apps/kwirlo.png
             usr/share/icons/hicolor/scalable/apps/kwirlo.svg usr/share/doc/kwirlo/copyright
             usr/share/man/man6/kwirlo.6)
  string(FIND "${listing}" " ./${file}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${deb} lacks ${file}:\n${listing}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb -f "${deb}" Depends OUTPUT_VARIABLE depends)
foreach(lib libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0)
  string(FIND "${depends}" "${lib}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${deb} does not depend on ${lib}: ${depends}")
  endif()
endforeach()
message(STATUS "${deb}: Depends: ${depends}")
