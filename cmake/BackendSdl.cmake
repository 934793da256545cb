# The SDL backend: the packages its sdl/ subfolders include, and what each engine library's
# backend links. A phone or console backend supplies a file of the same shape, named after it
# (cmake/Backend<Name>.cmake), setting SORANO_BACKEND_LINKS_<library> for the libraries whose
# backend folder it fills.
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)

set(SORANO_BACKEND_LINKS_core SDL2::SDL2)
set(SORANO_BACKEND_LINKS_render SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf)
set(SORANO_BACKEND_LINKS_io SDL2::SDL2)
set(SORANO_BACKEND_LINKS_audio SDL2::SDL2 SDL2_mixer::SDL2_mixer)
set(SORANO_BACKEND_LINKS_engine SDL2::SDL2 SDL2_image::SDL2_image)
