# The folder check on a small made-up tree: clean, it passes; with each wrong include planted, it
# fails and names the file and the include.
#   cmake -DCHECK=cmake/CheckLayers.cmake -DWORK=<scratch folder> -P LayeringCheck.cmake
file(REMOVE_RECURSE "${WORK}")
set(tree "${WORK}/tree")
file(WRITE "${WORK}/layers.txt" "platform/core=;platform/render=platform/core;platform/physics=platform/core;platform/ui=platform/physics;platform/core;game=platform;")

# The clean tree: SDL only in backend .cpp files, Box2D only in physics.
file(WRITE "${tree}/src/platform/core/Log.h" "#pragma once\n")
file(WRITE "${tree}/src/platform/core/sdl/FolderBackend.cpp" "#include <SDL.h>\n")
file(WRITE "${tree}/src/platform/render/Image.cpp" "#include \"platform/core/Log.h\"\n#include <vector>\n")
file(WRITE "${tree}/src/platform/render/sdl/FontBackend.cpp" "#include <SDL.h>\n#include \"SDL_ttf.h\"\n#include <SDL2/SDL_image.h>\n#include <ft2build.h>\n#include <hb-ft.h>\n")
file(WRITE "${tree}/src/platform/physics/World.cpp" "#include <box2d/box2d.h>\n")
file(WRITE "${tree}/src/platform/ui/Tape.cpp" "#include \"platform/core/Log.h\"\n")
file(WRITE "${tree}/src/game/Field.cpp" "#include \"platform/core/Log.h\"\n")

function(run_check out_rc out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DLAYERS_FILE=${WORK}/layers.txt -DBACKEND=sdl
                          -DSTAMP=${WORK}/stamp -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

run_check(rc text)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the clean tree was refused:\n${text}")
endif()

# The check must fail on what `what` planted and say `expected`.
function(expect_refused what expected)
  run_check(rc text)
  if(rc EQUAL 0)
    message(FATAL_ERROR "the check passed with ${what}")
  endif()
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not say '${expected}':\n${text}")
  endif()
endfunction()

# Each planted include: file, the line, and what the message must say about it.
set(planted
  "src/game/Field.cpp|#include <SDL.h>|src/game/Field.cpp includes <SDL.h>"
  "src/game/Field.cpp|#include <SDL2/SDL_mixer.h>|src/game/Field.cpp includes <SDL2/SDL_mixer.h>"
  "src/platform/render/Image.cpp|#include <SDL_image.h>|src/platform/render/Image.cpp includes <SDL_image.h>"
  "src/platform/render/Image.cpp|  #  include \"SDL_ttf.h\"|src/platform/render/Image.cpp includes \"SDL_ttf.h\""
  "src/platform/render/sdl/FontBackend.h|#include <SDL.h>|src/platform/render/sdl/FontBackend.h includes <SDL.h>"
  "src/platform/render/Image.cpp|#include <ft2build.h>|src/platform/render/Image.cpp includes <ft2build.h>"
  "src/platform/render/Image.cpp|#include <hb.h>|src/platform/render/Image.cpp includes <hb.h>"
  "src/platform/ui/Tape.cpp|#include <box2d/b2_common.h>|src/platform/ui/Tape.cpp includes <box2d/b2_common.h>: Box2D"
  "src/platform/ui/Tape.cpp|#include \"platform/render/Image.h\"|src/platform/ui/Tape.cpp includes \"platform/render/Image.h\"")
file(WRITE "${tree}/src/platform/render/Image.h" "#pragma once\n")
foreach(row ${planted})
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 file)
  list(GET row 1 line)
  list(GET row 2 expected)
  set(before "")
  if(EXISTS "${tree}/${file}")
    file(READ "${tree}/${file}" before)
  endif()
  file(APPEND "${tree}/${file}" "${line}\n")
  expect_refused("'${line}' in ${file}" "${expected}")
  file(WRITE "${tree}/${file}" "${before}")
endforeach()
list(LENGTH planted count)

# Two folders that lean on each other, declared as a pair: refused even with no include between
# them, and the folder that names the later one is named.
file(READ "${WORK}/layers.txt" layers)
file(WRITE "${WORK}/layers.txt" "${layers}enemy=game;platform;")
run_check(rc text)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a folder above game/ was refused:\n${text}")
endif()
string(REPLACE "game=platform;" "game=platform;windows;" upward "${layers}enemy=game;platform;windows=enemy;game;platform;")
file(WRITE "${WORK}/layers.txt" "${upward}")
expect_refused("game/ using windows/, declared after it" "src/game/ uses src/windows/, which is declared after it")
message(STATUS "layering check: the clean tree passed, each of ${count} planted includes and an upward folder were named")
