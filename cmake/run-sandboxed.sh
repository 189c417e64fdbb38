#!/bin/sh
# Runs a test with a fresh, private home and runtime folder, so that neither the test nor the
# audio and desktop libraries it loads touch the real home folder.
set -u
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/qm-test.XXXXXX") || exit 1
trap 'rm -rf "$sandbox"' EXIT INT TERM
mkdir -p "$sandbox/home" "$sandbox/runtime" "$sandbox/cache" "$sandbox/config" "$sandbox/data"
chmod 700 "$sandbox/runtime"
export HOME="$sandbox/home"
export XDG_RUNTIME_DIR="$sandbox/runtime"
export XDG_CACHE_HOME="$sandbox/cache"
export XDG_CONFIG_HOME="$sandbox/config"
export XDG_DATA_HOME="$sandbox/data"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$@"
