#!/bin/sh
# The program starts without Qt Multimedia and the sound system's libraries: they come with the
# sound module at the first alarm. ldd lists everything loaded at start, directly or not.
#   check-late-libraries.sh PROGRAM MODULE
set -eu
command -v ldd >/dev/null 2>&1 || { echo "check-late-libraries: skipped: no ldd"; exit 77; }
if ldd "$1" | grep -Ei 'libQt6Multimedia|libpulse'; then
    echo "check-late-libraries: $1 loads these at start" >&2
    exit 1
fi
# The module, on the other hand, must bring Qt Multimedia, and find it.
ldd "$2" | grep -q 'libQt6Multimedia' || { echo "check-late-libraries: $2 does not link Qt Multimedia" >&2; exit 1; }
if ldd "$2" | grep -q 'not found'; then
    ldd "$2" >&2
    exit 1
fi
echo "check-late-libraries: Qt Multimedia comes with the sound module only"
