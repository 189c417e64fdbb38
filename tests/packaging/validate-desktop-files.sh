#!/bin/sh
# Runs the freedesktop validators over the menu entry and the software-centre description.
# Exits 77 (skipped) when a validator is not installed.
#   validate-desktop-files.sh PACKAGING_DIR
set -eu
dir=$1
app=com.example.Quellmolch
for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "validate-desktop-files: $tool is not installed (scripts/install-deps installs it)"
        exit 77
    fi
done
# desktop-file-validate exits 0 on hints; a hint is a fault here as well.
out=$(desktop-file-validate "$dir/$app.desktop" 2>&1) || { echo "$out"; exit 1; }
if [ -n "$out" ]; then
    echo "$out"
    exit 1
fi
appstreamcli validate --no-net --pedantic "$dir/$app.metainfo.xml"
