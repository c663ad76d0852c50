#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, freetype and fmt for WebAssembly from
# Debian's own source packages into a per-machine cache, and prints the prefix.
#
#   tools/web/build-deps.sh            build what is missing, print the prefix on stdout
#
# The cache lives outside the source tree (KWIRLO_WEB_CACHE, default
# ${XDG_CACHE_HOME:-$HOME/.cache}/kwirlo-web). Its folder name carries the emcc version and
# every source package version, so a new Debian upload or a new emscripten builds afresh
# while an unchanged machine reuses the libraries (SDL's configure alone takes minutes).
# Each library is marked done with a hash of its build options and of our patches to it
# (tools/web/patches/NAME-*.patch), so changing one library rebuilds that library alone.
set -euo pipefail

export NODE_PATH=/usr/share/nodejs
here="$(cd "$(dirname "$0")" && pwd)"
cache_root="${KWIRLO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kwirlo-web}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype fmtlib)

log() { echo "build-deps: $*" >&2; }

# Version stamp from the local package index alone: nothing is fetched to decide.
dsc_names="$(apt-get source --print-uris "${sources[@]}" 2>/dev/null | grep -o "[^/' ]*\.dsc'" | tr -d "'" | sed 's/%2[bB]/+/g' | sort)"
if [ "$(echo "$dsc_names" | grep -c . || true)" -ne "${#sources[@]}" ]; then
  log "the source packages are not in the package index: run tools/web/install-deps.sh first"
  exit 1
fi
# All of emcc's output is read: cutting it short would break its pipe and fail the run.
emcc_banner="$(emcc --version)"
emcc_version="$(printf '%s\n' "$emcc_banner" | sed -n '1s/[^0-9]*\([0-9][0-9.]*\).*/\1/p')"
stamp="emcc-${emcc_version}_$(echo "$dsc_names" | sed 's/\.dsc$//' | tr '\n' '_' | sed 's/_$//')"
top="$cache_root/$stamp"
prefix="$top/prefix"
srcdir="$top/src"
mkdir -p "$prefix" "$srcdir" "$top/build"
# One build at a time per cache: a second `make web` started meanwhile (another
# checkout on the same machine) would wipe the folders the first is configuring
# in. It waits here, then finds the libraries done.
exec 9> "$top/.lock"
if ! flock -n 9; then
  log "another build of the libraries is running; waiting for it"
  flock 9
fi

fetch() {  # fetch SOURCE-PACKAGE NAME: unpack it afresh (with Debian's patches and ours)
  local pkg="$1" dir="$srcdir/$2"
  if ! ls "$srcdir/dl-$2"/*.dsc > /dev/null 2>&1; then
    mkdir -p "$srcdir/dl-$2"
    (cd "$srcdir/dl-$2" && apt-get source --download-only "$pkg" 2>&1 | grep -v '^W: Download is performed unsandboxed' | tail -1 >&2)
  fi
  rm -rf "$dir"
  dpkg-source --no-check -x "$(ls "$srcdir/dl-$2"/*.dsc | head -1)" "$dir" > /dev/null
  local p
  for p in "$here"/patches/"$2"-*.patch; do
    [ -f "$p" ] || continue
    patch -s -d "$dir" -p1 < "$p" >&2
  done
  echo "$dir"
}

common=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2)

build() {  # build NAME SOURCE-PACKAGE CMAKE-OPTIONS...
  local name="$1" pkg="$2"; shift 2
  local hash marker dir
  hash="$({ printf '%s\n' "${common[@]}" "$@"; cat "$here"/patches/"$name"-*.patch 2> /dev/null || true; } | md5sum | cut -c1-10)"
  marker="$top/.done-$name-$hash"
  if [ -f "$marker" ]; then return 0; fi
  dir="$(fetch "$pkg" "$name")"
  log "building $name from $(basename "$dir") (one time per machine)"
  rm -rf "$top/build/$name"
  local started=$SECONDS
  emcmake cmake -S "$dir" -B "$top/build/$name" "${common[@]}" "$@" > "$top/build/$name.log" 2>&1 ||
    { tail -30 "$top/build/$name.log" >&2; exit 1; }
  { cmake --build "$top/build/$name" -j "$jobs" && cmake --install "$top/build/$name"; } >> "$top/build/$name.log" 2>&1 ||
    { tail -30 "$top/build/$name.log" >&2; exit 1; }
  log "$name done in $((SECONDS - started)) s"
  touch "$marker"
}

# SDL first: everything else finds it in the prefix. Threads are off because the page
# runs without SharedArrayBuffer; audio then mixes on the main thread between frames.
build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF &
build freetype freetype -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE &
build fmt fmtlib -DFMT_TEST=OFF -DFMT_DOC=OFF &
wait_all() { local ok=0; for p in $(jobs -p); do wait "$p" || ok=1; done; return $ok; }
wait_all

# PNG for the pictures, JPEG for the browser's copies of the grainy backdrops.
build sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF &
build sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=ON \
  -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON &
build sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF &
wait_all

# nlohmann-json is headers only: the host package's copy serves, placed in the
# prefix so the web build never puts the host's /usr/include on its path.
if [ ! -f "$prefix/include/nlohmann/json.hpp" ]; then
  cp -r /usr/include/nlohmann "$prefix/include/"
fi

echo "$prefix"
