#!/usr/bin/env bash
# Builds the small unity-batch project without a compiler launcher and with one (a script that
# marks that it ran, then runs the compiler), in fresh folders below WORK:
#
#   tests/cmake/unity-launcher/check.sh <work folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$1
rm -rf "$work" && mkdir -p "$work"

cmake -S "$here" -B "$work/plain" -G Ninja >/dev/null
cmake --build "$work/plain"

cat > "$work/launcher.sh" <<LAUNCHER
#!/bin/sh
touch "$work/launcher-ran"
exec "\$@"
LAUNCHER
chmod +x "$work/launcher.sh"
cmake -S "$here" -B "$work/launched" -G Ninja -DLAUNCHER="$work/launcher.sh" >/dev/null
cmake --build "$work/launched"

if [ ! -e "$work/launcher-ran" ]; then
    echo "the compiler launcher was not handed on to the unity batches' compiler" >&2
    exit 1
fi
