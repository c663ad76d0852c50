#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, freetype, mpg123, fmt and googletest for 64-bit
# Windows (mingw-w64, static) from Debian's own source packages into a per-machine cache,
# and prints the prefix.
#
#   tools/windows/build-deps.sh        build what is missing, print the prefix on stdout
#
# The cache lives outside the source tree (KWIRLO_WINDOWS_CACHE, default
# ${XDG_CACHE_HOME:-$HOME/.cache}/kwirlo-windows), stamped with the compiler's version
# and every source package version (tools/source-build.sh). Our patches are
# tools/windows/patches/NAME-*.patch.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cache_root="${KWIRLO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kwirlo-windows}"
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype fmtlib googletest mpg123)
patches="$here/patches"
configure=(cmake)
toolchain="mingw-$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix | tr -c 'A-Za-z0-9.+\n-' '-')"
source "$here/../source-build.sh"

# The libraries are found in the prefix alone (the toolchain file keeps the host's out).
common=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$here/../../windows/mingw-w64.cmake"
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2)

# SDL first: everything else finds it in the prefix. It brings WASAPI, DirectSound and
# winmm sound, and the Direct3D, OpenGL and software renderers.
build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF &
build freetype freetype -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE &
build fmt fmtlib -DFMT_TEST=OFF -DFMT_DOC=OFF &
# The test suite's own framework, with gmock; threads through winpthreads.
build googletest googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF &
wait_all
# MP3 through mpg123, as on Linux: it reads the encoder's delay and padding
# from the file, so an effect starts at its first sound and lasts the length
# it was made with (dr_mp3 plays the encoder's silence too).
build mpg123 mpg123:ports/cmake -DBUILD_PROGRAMS=OFF -DBUILD_LIBOUT123=OFF -DNO_MOREINFO=ON

# stb decodes the PNG pictures; Windows' own image codecs stay out.
build sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF &
build sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=ON \
  -DSDL2MIXER_MP3_DRMP3=OFF -DSDL2MIXER_MP3_MPG123=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON &
build sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF &
wait_all

copy_json_headers
echo "$prefix"
