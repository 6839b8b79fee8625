#!/usr/bin/env bash
# Builds the libraries of the browser build for WebAssembly, once, into a cache folder, from
# Debian's own source packages (emscripten's ports download from the internet and cannot be
# used): SDL2, SDL2_image (PNG through its bundled stb_image), FreeType and SDL2_ttf,
# SDL2_mixer (OGG and MP3 through its bundled stb_vorbis and dr_mp3) and pugixml.
#
#   scripts/web-deps.sh          builds what is missing and prints the install prefix
#
# The prefix is $STRAATWAARDE_WEB_DEPS (default ~/.cache/straatwaarde/web-deps, under
# $XDG_CACHE_HOME when that is set), with one folder per set of pinned versions, so a change of
# a version below builds afresh beside the old one. Needs Debian's emscripten, dpkg-dev and a
# deb-src entry for the system's own suite, which it adds when there is none.
set -euo pipefail

# The versions of Debian 12 (bookworm); the libraries and the game's desktop build use the
# same ones.
sources=(
  libsdl2=2.26.5+dfsg-1
  libsdl2-image=2.6.3+dfsg-1
  freetype=2.12.1+dfsg-5+deb12u4
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-mixer=2.6.2+dfsg-2
  pugixml=1.13-0.2
)
# Bump when the way they are built changes.
recipe=1

say() { echo "web-deps: $*" >&2; }
die() {
  say "$*"
  exit 1
}

case "${XDG_CACHE_HOME:-}" in
  /*) cache=$XDG_CACHE_HOME/straatwaarde ;;
  *) cache=$HOME/.cache/straatwaarde ;;
esac
root=${STRAATWAARDE_WEB_DEPS:-$cache/web-deps}
key=$(printf '%s\n' "${sources[@]}" "recipe $recipe" "$(emcc --version 2>/dev/null | head -n 1)" |
  sha256sum | cut -c1-12)
prefix=$root/$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

command -v emcmake >/dev/null || die "emscripten is missing (apt-get install emscripten)"
command -v dpkg-source >/dev/null || die "dpkg-dev is missing (apt-get install dpkg-dev)"

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# apt-get source needs a deb-src entry; make one from the system's own deb entries, so the
# sources come from the same mirror and suite as its packages.
have_deb_src() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
if ! have_deb_src; then
  say "adding deb-src entries beside the system's deb entries"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${as_root[@]}" tee /etc/apt/sources.list.d/straatwaarde-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      "${as_root[@]}" tee /etc/apt/sources.list.d/straatwaarde-deb-src.list >/dev/null
  fi
  have_deb_src || die "no apt source list to make a deb-src entry from"
  "${as_root[@]}" apt-get update -qq
fi

work=$root/src-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
cd "$work"
say "fetching ${sources[*]}"
if ! apt-get source --download-only -qq "${sources[@]}" >apt-source.log 2>&1; then
  # A new deb-src entry may need a fresh list first.
  "${as_root[@]}" apt-get update -qq
  apt-get source --download-only -qq "${sources[@]}" >apt-source.log 2>&1 ||
    die "apt-get source failed: $(tail -n 3 apt-source.log)"
fi
for dsc in *.dsc; do
  dpkg-source --no-check -x "$dsc" >/dev/null
done

jobs=$(nproc 2>/dev/null || echo 2)
# NODE_PATH: emscripten's optimiser needs node's acorn, which Debian keeps here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
flags="-O2"
cmake_build() {
  local src=$1
  shift
  say "building $(basename "$src")"
  emcmake cmake -S "$src" -B "$src/build-wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags -fexceptions" "$@" \
    >"$src/build-wasm.log" 2>&1 || die "configuring $src failed: see $src/build-wasm.log"
  cmake --build "$src/build-wasm" -j "$jobs" >>"$src/build-wasm.log" 2>&1 ||
    die "building $src failed: see $src/build-wasm.log"
  cmake --install "$src/build-wasm" >>"$src/build-wasm.log" 2>&1 ||
    die "installing $src failed: see $src/build-wasm.log"
}
# The folder dpkg-source made for a source package: NAME-UPSTREAM_VERSION.
dir() {
  local pin
  for pin in "${sources[@]}"; do
    if [ "${pin%%=*}" = "$1" ]; then
      local version=${pin#*=}
      echo "$work/$1-${version%-*}"
      return
    fi
  done
  die "no pinned version for $1"
}

cmake_build "$(dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
sdl_dir=$prefix/lib/cmake/SDL2
cmake_build "$(dir libsdl2-image)" -DSDL2_DIR="$sdl_dir" -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF
cmake_build "$(dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_build "$(dir libsdl2-ttf)" -DSDL2_DIR="$sdl_dir" -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DFreetype_DIR="$prefix/lib/cmake/freetype"
cmake_build "$(dir libsdl2-mixer)" -DSDL2_DIR="$sdl_dir" -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OGG=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=ON \
  -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON
cmake_build "$(dir pugixml)" -DPUGIXML_BUILD_TESTS=OFF

touch "$prefix/.complete"
rm -rf "$work"
say "built into $prefix"
echo "$prefix"
