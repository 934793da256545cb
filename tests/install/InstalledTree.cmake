# Installs the build into PREFIX and starts the installed game headless for a few frames. The
# build's asset folder is hidden from it by a data folder of its own and by checking the log
# for the installed asset path.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}" RESULT_VARIABLE rc
                OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f games/sorano share/sorano/assets/Layout/play.json share/sorano/assets/sorano.db
          share/sorano/assets/Font/Mplus1-Bold.otf share/applications/soranotama.desktop
          share/icons/hicolor/256x256/apps/soranotama.png)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "the installed tree lacks ${f}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/soranotama.desktop" entry)
if(NOT entry MATCHES "Exec=sorano" OR NOT entry MATCHES "Icon=soranotama")
  message(FATAL_ERROR "the desktop entry does not start the game with its icon")
endif()
execute_process(COMMAND "${PREFIX}/games/sorano" --headless --frames 120 --seed 1 --data-dir "${PREFIX}/data"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game did not start (${rc}):\n${out}\n${err}")
endif()
file(READ "${PREFIX}/data/sorano.log" log)
file(REAL_PATH "${PREFIX}/share/sorano/assets" assets)
if(NOT log MATCHES "${assets}")
  message(FATAL_ERROR "the installed game did not load its assets from ${assets}:\n${log}")
endif()
message(STATUS "installed game started from ${PREFIX} with its assets in ${assets}")
