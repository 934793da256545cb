cmake_minimum_required(VERSION 3.25)
# Fails when a source file includes a header of a folder its own folder may not use, and when a
# folder's DEPENDS names a folder declared after it.
#   cmake -DSOURCE_DIR=... -DLAYERS_FILE=... -DBACKEND=sdl -DSTAMP=... -P CheckLayers.cmake
# LAYERS_FILE lists each library folder with its DEPENDS as "dir=dep;dep;dir2=;..." ("platform"
# stands for every engine folder). A library's BACKEND subfolder (src/platform/render/sdl/) is part
# of that library.
# Files directly in src/platform/ are refused too: the engine's code lives in its subsystem folders.
# And the platform stays behind its backends: an SDL header (SDL_image, SDL_ttf and SDL_mixer
# included, and FreeType and HarfBuzz, the font engines under SDL_ttf that the font backend also
# reads) anywhere under src/ but an engine library's sdl/ subfolder fails, as does a Box2D
# header outside src/platform/physics/. Headers never include SDL, backend headers neither. The
# browser's calls (emscripten's headers) are made only by .cpp files in a web/ subfolder, the
# code a library has for the web alone (its desktop/ twin holds the desktop's).

file(READ "${LAYERS_FILE}" entries)
set(dirs "")
set(current "")
foreach(item ${entries})
  if(item MATCHES "^([^=]+)=(.*)$")
    set(current "${CMAKE_MATCH_1}")
    list(APPEND dirs "${current}")
    set("allowed_${current}" "${current}")
    if(NOT "${CMAKE_MATCH_2}" STREQUAL "")
      list(APPEND "allowed_${current}" "${CMAKE_MATCH_2}")
    endif()
  elseif(NOT "${item}" STREQUAL "" AND NOT "${current}" STREQUAL "")
    list(APPEND "allowed_${current}" "${item}")
  endif()
endforeach()

# One way only: a folder may use only folders declared before it (LAYERS_FILE keeps the order of
# CMakeLists.txt), so no two folders, and no ring of folders, lean on each other.
set(order_errors "")
set(declared "")
foreach(dir ${dirs})
  foreach(dep ${allowed_${dir}})
    if(dep STREQUAL dir OR (dep STREQUAL "platform" AND NOT dir MATCHES "^platform/"))
      continue()
    endif()
    if(NOT dep IN_LIST declared)
      string(APPEND order_errors "  src/${dir}/ uses src/${dep}/, which is declared after it (or is not a folder): "
             "declare the lower folder first, and turn the upward use into an interface the lower folder owns\n")
    endif()
  endforeach()
  list(APPEND declared "${dir}")
endforeach()

# Every engine folder for "platform".
set(engine_dirs "")
foreach(d ${dirs})
  if(d MATCHES "^platform/")
    list(APPEND engine_dirs "${d}")
  endif()
endforeach()

set(errors "${order_errors}")
file(GLOB stray "${SOURCE_DIR}/src/platform/*.cpp" "${SOURCE_DIR}/src/platform/*.h")
foreach(f ${stray})
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
  string(APPEND errors "  ${rel}: move it into a subsystem folder of src/platform/ (core, scene, render, ...)\n")
endforeach()

foreach(dir ${dirs})
  set(allowed ${allowed_${dir}})
  if("platform" IN_LIST allowed)
    list(APPEND allowed ${engine_dirs})
  endif()
  file(GLOB files "${SOURCE_DIR}/src/${dir}/*.cpp" "${SOURCE_DIR}/src/${dir}/*.h"
       "${SOURCE_DIR}/src/${dir}/${BACKEND}/*.cpp" "${SOURCE_DIR}/src/${dir}/${BACKEND}/*.h"
       "${SOURCE_DIR}/src/${dir}/desktop/*.cpp" "${SOURCE_DIR}/src/${dir}/web/*.cpp")
  foreach(f ${files})
    file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
      string(REGEX REPLACE "/[^/]+$" "" folder "${header}")
      # A library's platform subfolders belong to the library (online/desktop/ to online/).
      string(REGEX REPLACE "/(desktop|web)$" "" folder "${folder}")
      if(folder STREQUAL header OR NOT EXISTS "${SOURCE_DIR}/src/${header}")
        continue() # not a header of ours by its src/ path
      endif()
      if(NOT folder IN_LIST allowed)
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
        string(APPEND errors "  ${rel} includes \"${header}\", but src/${dir}/ may use only: ${allowed_${dir}}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# Platform headers by the file that includes them.
file(GLOB_RECURSE every_source "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h")
foreach(f ${every_source})
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
  file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]((SDL2/)?SDL|box2d/|ft2build|freetype/|hb[.-]|harfbuzz/|emscripten)")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]+[>\"]).*$" "\\1" header "${line}")
    if(header MATCHES "^.((SDL2/)?SDL|ft2build|freetype/|hb[.-]|harfbuzz/)" AND NOT rel MATCHES "^src/platform/[^/]+/sdl/[^/]+\\.cpp$")
      string(APPEND errors "  ${rel} includes ${header}: SDL and its font engines are included only by the .cpp files of src/platform/<library>/sdl/\n")
    elseif(header MATCHES "^.emscripten" AND NOT rel MATCHES "^src/[a-z/]+/web/[^/]+\\.cpp$")
      string(APPEND errors "  ${rel} includes ${header}: the browser's own calls are made only by the .cpp files of a web/ subfolder\n")
    elseif(header MATCHES "^.box2d/" AND NOT rel MATCHES "^src/platform/physics/")
      string(APPEND errors "  ${rel} includes ${header}: Box2D belongs to src/platform/physics/\n")
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "Folder layering broken (the rules: the DEPENDS lists in CMakeLists.txt, the backend rule at the top of cmake/CheckLayers.cmake):\n${errors}")
endif()
file(WRITE "${STAMP}" "ok\n")
