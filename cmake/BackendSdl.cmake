# The SDL backend: the packages its sdl/ subfolders include, and what each engine library's
# backend links. A phone or console backend supplies a file of the same shape, named after it
# (cmake/Backend<Name>.cmake), setting SORANO_BACKEND_LINKS_<library> for the libraries whose
# backend folder it fills.
find_package(SDL2 REQUIRED CONFIG)
if(EMSCRIPTEN)
  find_package(Threads REQUIRED) # HarfBuzz's package file names it
endif()
if(EMSCRIPTEN AND NOT TARGET PNG::PNG)
  # The page's SDL_image reads PNG through its own stb_image and writes it through miniz, but its
  # package file still asks for libpng: a stand-in answers.
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
# Static builds of SDL (the page's, built from source) name their targets with "-static".
foreach(lib SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer)
  if(NOT TARGET ${lib} AND TARGET ${lib}-static)
    add_library(${lib} INTERFACE IMPORTED)
    set_target_properties(${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}-static)
  endif()
endforeach()
# The glyph atlas lays lines out and draws glyphs with the engines under SDL_ttf.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)

set(SORANO_BACKEND_LINKS_core SDL2::SDL2)
set(SORANO_BACKEND_LINKS_render SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf PkgConfig::FREETYPE
                                PkgConfig::HARFBUZZ)
set(SORANO_BACKEND_LINKS_io SDL2::SDL2)
set(SORANO_BACKEND_LINKS_audio SDL2::SDL2 SDL2_mixer::SDL2_mixer)
set(SORANO_BACKEND_LINKS_engine SDL2::SDL2 SDL2_image::SDL2_image)
