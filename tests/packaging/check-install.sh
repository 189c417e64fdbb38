#!/bin/sh
# Installs the build into a temporary prefix and checks that a desktop finds the program there:
# the programs, the icon in every size (and the size it claims), the menu entry naming both.
#   check-install.sh BUILD_DIR
set -eu
build=$1
app=com.example.Quellmolch
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT INT TERM
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
    echo "check-install: $*" >&2
    exit 1
}

for program in quellmolch quellmolch-tool; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program missing"
done
# The sound module, where the program looks for it: the library folder the build was set up with.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
[ -f "$prefix/${libdir:-lib}/quellmolch/quellmolch-sound.so" ] || fail "${libdir:-lib}/quellmolch/quellmolch-sound.so missing"

# Width and height from the PNG header (bytes 16-23, big-endian).
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
for size in 16 22 24 32 48 64 128 256 512; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png"
    [ -f "$png" ] || fail "icon ${size}x${size} missing"
    actual=$(png_size "$png")
    [ "$actual" = "${size}x${size}" ] || fail "icon in ${size}x${size} is $actual"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$app.svg" ] || fail "scalable icon missing"

desktop="$prefix/share/applications/$app.desktop"
[ -f "$desktop" ] || fail "menu entry missing"
grep -qx "Exec=quellmolch" "$desktop" || fail "menu entry does not start bin/quellmolch"
grep -qx "Icon=$app" "$desktop" || fail "menu entry does not name the installed icon"
metainfo="$prefix/share/metainfo/$app.metainfo.xml"
[ -f "$metainfo" ] || fail "metainfo missing"
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" || fail "metainfo does not name the menu entry"
echo "check-install: all in place under $prefix"
