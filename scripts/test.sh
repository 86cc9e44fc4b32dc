#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite; then the sanitizer stage.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# Source folders are layers: an include cycle between them fails the run before the build.
python3 scripts/check-layers.py

scripts/build.sh

# GUI tests need a display; everything else runs headless under the same server.
(cd build && xvfb-run -a ctest --output-on-failure -j "${ORVEL_JOBS:-$(nproc)}" --timeout 600)

# Second stage: the test executables again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan (see the script for what it builds and tolerates).
scripts/asan-tests.sh
