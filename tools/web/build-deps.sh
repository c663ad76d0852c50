#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, freetype and fmt for WebAssembly from
# Debian's own source packages into a per-machine cache, and prints the prefix.
#
#   tools/web/build-deps.sh            build what is missing, print the prefix on stdout
#
# The cache lives outside the source tree (KWIRLO_WEB_CACHE, default
# ${XDG_CACHE_HOME:-$HOME/.cache}/kwirlo-web), stamped with the emcc version and every
# source package version (tools/source-build.sh); SDL's configure alone takes minutes.
# Our patches are tools/web/patches/NAME-*.patch.
set -euo pipefail

export NODE_PATH=/usr/share/nodejs
here="$(cd "$(dirname "$0")" && pwd)"
cache_root="${KWIRLO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kwirlo-web}"
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype fmtlib)
patches="$here/patches"
configure=(emcmake cmake)
# All of emcc's output is read: cutting it short would break its pipe and fail the run.
emcc_banner="$(emcc --version)"
toolchain="emcc-$(printf '%s\n' "$emcc_banner" | sed -n '1s/[^0-9]*\([0-9][0-9.]*\).*/\1/p')"
source "$here/../source-build.sh"

common=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2)

# SDL first: everything else finds it in the prefix. Threads are off because the page
# runs without SharedArrayBuffer; audio then mixes on the main thread between frames.
build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF &
build freetype freetype -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE &
build fmt fmtlib -DFMT_TEST=OFF -DFMT_DOC=OFF &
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

copy_json_headers
echo "$prefix"
