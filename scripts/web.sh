#!/usr/bin/env bash
# Builds the browser game into build/web/ (sorano.html, .js, .wasm, .data and the page's files).
#
# The C libraries the game links (SDL2 with its image, ttf and mixer libraries, FreeType, HarfBuzz,
# Box2D, SQLite, zlib, nlohmann-json) are built once for WebAssembly from their Debian source
# packages, into a cache outside the work tree keyed by the packages' and the compiler's versions
# ($SORANO_WEB_CACHE, else ~/.cache/sorano-web): later builds, and CI on the same machine, reuse
# them. The pictures, sounds and fonts are the native build's generated assets (build/release).
#
# Installs what it needs first: as root through apt-get (with a deb-src entry for the system's own
# suites), otherwise it prints the one line to run and stops.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

web_packages=(emscripten binaryen node-acorn dpkg-dev tcl)
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype harfbuzz box2d sqlite3 zlib nlohmann-json3)
sources_list=/etc/apt/sources.list.d/sorano-deb-src.sources

"$root/scripts/deps.sh"

missing=()
for p in "${web_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Source packages come from the same suites as the system's binary ones.
have_sources() { apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version'; }
if [ ${#missing[@]} -gt 0 ] || ! have_sources; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The web build needs Debian's emscripten and the libraries' source packages. Run this once, then try again:" >&2
    echo "  sudo sh -c \"sed -e 's/^Types: deb\$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > $sources_list && apt-get update && apt-get install -y ${web_packages[*]}\"" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! have_sources; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$sources_list"
    apt-get update -qq
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

# Debian's emscripten runs its JavaScript optimiser on the machine's node, which finds Debian's
# acorn here.
export NODE_PATH=/usr/share/nodejs

cache="${SORANO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sorano-web}"
versions="emcc $(emcc -dumpversion)"
for s in "${sources[@]}"; do
  versions+=" $s $(apt-cache showsrc "$s" | sed -n 's/^Version: //p' | sort -V | tail -n 1)"
done
key=$(printf '%s\n' "$versions" | sha256sum | cut -c1-16)
prefix="$cache/libs-$key"
flags="-O2 -pthread"

# Each library is stamped in the prefix once installed, so a build stopped halfway goes on where
# it stopped.
built() { [ -f "$prefix/.built-$1" ]; }
stamp() { touch "$prefix/.built-$1"; }

# Builds one CMake project of the source folder $2 (a glob below $cache/src) into the prefix.
build_cmake() {
  local name=$1 folder
  folder=$(echo "$cache"/src/$2)
  shift 2
  built "$name" && return 0
  echo "== $name"
  emcmake cmake -S "$folder" -B "$cache/build-$key/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "$@" >"$cache/build-$key/$name.log" 2>&1 ||
    { tail -n 30 "$cache/build-$key/$name.log"; return 1; }
  cmake --build "$cache/build-$key/$name" -j"$jobs" >>"$cache/build-$key/$name.log" 2>&1 &&
    cmake --install "$cache/build-$key/$name" >>"$cache/build-$key/$name.log" 2>&1 ||
    { tail -n 30 "$cache/build-$key/$name.log"; return 1; }
  stamp "$name"
}

if [ ! -f "$prefix/.complete" ]; then
  echo "Building the C libraries for the web once (into $prefix; several minutes)"
  mkdir -p "$cache/build-$key" "$prefix"
  if [ ! -f "$cache/src/.fetched-$key" ]; then
    rm -rf "$cache/src"
    mkdir -p "$cache/src"
    (cd "$cache/src" && apt-get source -qq "${sources[@]}" >"$cache/build-$key/sources.log" 2>&1) ||
      { tail -n 20 "$cache/build-$key/sources.log"; exit 1; }
    touch "$cache/src/.fetched-$key"
  fi

  # zlib: its CMake project wants files the Debian source leaves out; it is a handful of C files.
  if ! built zlib; then
  echo "== zlib"
  zlib_src=$(echo "$cache"/src/zlib-*/)
  zlib_build="$cache/build-$key/zlib"
  mkdir -p "$zlib_build" "$prefix/lib" "$prefix/include"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc $flags -DHAVE_UNISTD_H -c "$zlib_src/$f.c" -o "$zlib_build/$f.o"
  done
  emar rcs "$prefix/lib/libz.a" "$zlib_build"/*.o
  cp "$zlib_src/zlib.h" "$zlib_src/zconf.h" "$prefix/include/"
  # FreeType's package file names zlib's.
  mkdir -p "$prefix/lib/pkgconfig"
  zlib_version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$zlib_src/zlib.h")
  printf 'prefix=%s\nName: zlib\nDescription: zlib\nVersion: %s\nLibs: -L${prefix}/lib -lz\nCflags: -I${prefix}/include\n' \
    "$prefix" "$zlib_version" >"$prefix/lib/pkgconfig/zlib.pc"
  stamp zlib
  fi
  build_cmake json 'nlohmann-json3-*' -DJSON_BuildTests=OFF -DJSON_Install=ON
  # FreeType reads font files through stdio rather than mmap in the page: emscripten's munmap
  # (with threads) can hang at exit when fonts close.
  sed -i 's/^if (UNIX)$/if (UNIX AND NOT EMSCRIPTEN)/' "$cache"/src/freetype-*/CMakeLists.txt
  build_cmake freetype 'freetype-*' -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON
  # HarfBuzz with FreeType's faces, as SDL_ttf and the glyph atlas use them.
  build_cmake harfbuzz 'harfbuzz-*' -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF \
    -DHB_HAVE_ICU=OFF -DHB_BUILD_UTILS=OFF
  build_cmake sdl2 'libsdl2-2*' -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON \
    -DSDL_PTHREADS=ON
  # Pictures load through stb_image and are written through miniz, sounds decode through
  # stb_vorbis: the copies inside SDL_image and SDL_mixer, so no libpng or libvorbis is needed.
  build_cmake sdl2_image 'libsdl2-image-*' -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
  build_cmake sdl2_ttf 'libsdl2-ttf-*' -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON
  build_cmake sdl2_mixer 'libsdl2-mixer-*' -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF
  build_cmake box2d 'box2d-*' -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

  # SQLite: its amalgamation is made by the source tree's own tools (tclsh), then compiled as
  # the one file it is.
  if ! built sqlite3; then
  echo "== sqlite3"
  sqlite_src=$(echo "$cache"/src/sqlite3-*/)
  sqlite_build="$cache/build-$key/sqlite3"
  mkdir -p "$sqlite_build" "$prefix/lib" "$prefix/include" "$prefix/lib/pkgconfig"
  (cd "$sqlite_build" && "$sqlite_src/configure" --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) ||
    { tail -n 20 "$sqlite_build"/*.log; exit 1; }
  emcc $flags -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c "$sqlite_build/sqlite3.c" -o "$sqlite_build/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$sqlite_build/sqlite3.o"
  cp "$sqlite_build/sqlite3.h" "$sqlite_build/sqlite3ext.h" "$prefix/include/"
  sqlite_version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$sqlite_build/sqlite3.h")
  printf 'prefix=%s\nName: sqlite3\nDescription: SQLite\nVersion: %s\nLibs: -L${prefix}/lib -lsqlite3\nCflags: -I${prefix}/include\n' \
    "$prefix" "$sqlite_version" >"$prefix/lib/pkgconfig/sqlite3.pc"
  stamp sqlite3
  fi

  printf '%s\n' "$versions" >"$prefix/.complete"
  rm -rf "$cache/build-$key" "$cache/src"
fi

# The pictures, sounds and fonts come from a native build, which generates them: the release
# build's, or the folder SORANO_WEB_ASSETS names (the test script hands over the debug build's).
assets="${SORANO_WEB_ASSETS:-}"
if [ -z "$assets" ]; then
  cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build/release" -j"$jobs" --target content
  assets="$root/build/release/assets"
fi

PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig" emcmake cmake -S "$root" -B "$root/build/web" \
  -DCMAKE_BUILD_TYPE=Release -DSORANO_CONTENT=OFF -DSORANO_ASSET_DIR="$assets" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" >/dev/null
cmake --build "$root/build/web" -j"$jobs" --target sorano
echo "The web game is in $root/build/web/ (bash scripts/play.sh --web serves it)"
