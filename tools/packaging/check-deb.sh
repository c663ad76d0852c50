#!/bin/bash
# SPDX-License-Identifier: MIT
# Checks on the packages build-deb.sh made in OUT.
#   check-deb.sh lintian OUT   lintian --pedantic: no error, no warning
#   check-deb.sh tree OUT      the unpacked packages: layout, desktop files,
#                              hardening, and the game's --check there
set -euo pipefail
mode=$1
out=$(cd "$2" && pwd)
changes=$(ls "$out"/kwirlo_*.changes)

fail() { echo "check-deb: $*" >&2; exit 1; }

case $mode in
lintian)
    # Every tag is shown, info ones and overridden ones (each with its
    # reason in debian/*.lintian-overrides) included; lintian counts a shown
    # override as the tag itself, so the verdict is a second run's.
    lintian --pedantic --info --show-overrides --fail-on none --tag-display-limit 0 "$changes"
    lintian --pedantic --fail-on error,warning "$changes" > /dev/null
    ;;
tree)
    root="$out/root"
    rm -rf "$root"
    for deb in "$out"/kwirlo_*.deb "$out"/kwirlo-data_*.deb; do dpkg-deb -x "$deb" "$root"; done
    for file in usr/games/kwirlo usr/share/games/kwirlo/assets/fonts/fusion_pixel.otf \
        usr/share/games/kwirlo/assets/fonts/fusion_pixel.FONT-EXCEPTION \
        usr/share/applications/io.kwirlo.Kwirlo.desktop usr/share/metainfo/io.kwirlo.Kwirlo.metainfo.xml \
        usr/share/icons/hicolor/scalable/apps/kwirlo.svg usr/share/man/man6/kwirlo.6.gz \
        usr/share/doc/kwirlo/copyright usr/share/doc/kwirlo/changelog.Debian.gz \
        usr/share/doc/kwirlo-data/copyright usr/share/doc/kwirlo-data/changelog.Debian.gz; do
        [ -f "$root/$file" ] || fail "no $file in the packages"
    done
    gzip -t "$root/usr/share/man/man6/kwirlo.6.gz"
    [ "$(dpkg-deb -f "$out"/kwirlo-data_*.deb Architecture)" = all ] || fail "kwirlo-data is not arch all"
    dpkg-deb -c "$out"/kwirlo_*.deb | grep -q ' ./usr/share/games/' && fail "kwirlo holds data of kwirlo-data"

    appstreamcli validate-tree --no-net "$root"
    desktop-file-validate "$root/usr/share/applications/io.kwirlo.Kwirlo.desktop"

    # Hardening from dpkg-buildflags: a position-independent executable
    # bound at load time, fortified calls, the stack protector.
    bin="$root/usr/games/kwirlo"
    readelf -h "$bin" | grep -q 'Type: *DYN' || fail "not a PIE"
    readelf -d "$bin" | grep -Eq 'BIND_NOW|FLAGS.*NOW' || fail "not bound now"
    readelf -lW "$bin" | grep -q GNU_RELRO || fail "no read-only relocations"
    syms=$(readelf --dyn-syms -W "$bin")
    grep -q '__stack_chk_fail' <<< "$syms" || fail "no stack protector"
    grep -Eq '__[a-z]+_chk' <<< "$syms" || fail "no fortified calls"

    # A build without its tests builds nothing of theirs.
    [ -e "$out/kwirlo-"*/debian/build/kwirlo-tests ] && fail "a nocheck build built the tests"

    # The game as the packages install it finds all its data, and nothing
    # once that is gone.
    said=$("$bin" --check) || fail "kwirlo --check in the unpacked packages: $said"
    [ -z "$said" ] || fail "kwirlo --check: $said"
    mv "$root/usr/share/games/kwirlo" "$out/data-away"
    status=0
    "$bin" --check > /dev/null || status=$?
    mv "$out/data-away" "$root/usr/share/games/kwirlo"
    [ $status = 1 ] || fail "kwirlo --check without its data: status $status"
    ;;
*)
    fail "unknown check $mode"
    ;;
esac
