# SPDX-License-Identifier: MIT
# Sourced by tools/web/build-deps.sh and tools/windows/build-deps.sh: SDL2 and
# its companions from Debian's own source packages into a per-machine cache.
#
# The caller sets, before sourcing:
#   cache_root    the cache folder
#   toolchain     a word for the compiler and its version, first in the stamp
#   sources       the source packages (all of them: they make the stamp)
#   patches       folder of our patches, NAME-*.patch for library NAME
#   configure     the cmake command as an array, e.g. (emcmake cmake)
#   common        cmake options for every library, as an array
# and gets top, prefix, srcdir, and the functions build and wait_all.
# The cache's folder name carries the toolchain and every source package
# version, so a new Debian upload or a new compiler builds afresh while an
# unchanged machine reuses the libraries. Each library is marked done with a
# hash of its build options and of our patches to it, so changing one library
# rebuilds that library alone.

jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
log() { echo "build-deps: $*" >&2; }

# Version stamp from the local package index alone: nothing is fetched to decide.
dsc_names="$(apt-get source --print-uris "${sources[@]}" 2>/dev/null | grep -o "[^/' ]*\.dsc'" | tr -d "'" | sed 's/%2[bB]/+/g' | sort)"
if [ "$(echo "$dsc_names" | grep -c . || true)" -ne "${#sources[@]}" ]; then
  log "the source packages are not in the package index: run tools/debian-sources.sh first"
  exit 1
fi
stamp="${toolchain}_$(echo "$dsc_names" | sed 's/\.dsc$//' | tr '\n' '_' | sed 's/_$//')"
top="$cache_root/$stamp"
prefix="$top/prefix"
srcdir="$top/src"
mkdir -p "$prefix" "$srcdir" "$top/build"
# One build at a time per cache: a second one started meanwhile (another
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
  for p in "$patches"/"$2"-*.patch; do
    [ -f "$p" ] || continue
    patch -s -d "$dir" -p1 < "$p" >&2
  done
  echo "$dir"
}

build() {  # build NAME SOURCE-PACKAGE[:SUBFOLDER-WITH-CMAKELISTS] CMAKE-OPTIONS...
  local name="$1" pkg="${2%%:*}" sub=""
  [[ "$2" != *:* ]] || sub="/${2#*:}"
  shift 2
  local hash marker dir
  hash="$({ printf '%s\n' "${common[@]}" "$@"; cat "$patches"/"$name"-*.patch 2> /dev/null || true; } | md5sum | cut -c1-10)"
  marker="$top/.done-$name-$hash"
  if [ -f "$marker" ]; then return 0; fi
  dir="$(fetch "$pkg" "$name")"
  log "building $name from $(basename "$dir") (one time per machine)"
  rm -rf "$top/build/$name"
  local started=$SECONDS
  "${configure[@]}" -S "$dir$sub" -B "$top/build/$name" "${common[@]}" "$@" > "$top/build/$name.log" 2>&1 ||
    { tail -30 "$top/build/$name.log" >&2; exit 1; }
  { cmake --build "$top/build/$name" -j "$jobs" && cmake --install "$top/build/$name"; } >> "$top/build/$name.log" 2>&1 ||
    { tail -30 "$top/build/$name.log" >&2; exit 1; }
  log "$name done in $((SECONDS - started)) s"
  touch "$marker"
}

wait_all() { local ok=0; for p in $(jobs -p); do wait "$p" || ok=1; done; return $ok; }

# nlohmann-json is headers only: the host package's copy serves, placed in the
# prefix so that a cross build never puts the host's /usr/include on its path.
copy_json_headers() {
  if [ ! -f "$prefix/include/nlohmann/json.hpp" ]; then
    mkdir -p "$prefix/include"
    cp -r /usr/include/nlohmann "$prefix/include/"
  fi
}
