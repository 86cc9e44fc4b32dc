#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite; then the sanitizer stage.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# Source folders are layers: an include that reaches a layer above, or closes a cycle, fails the
# run before the build.
python3 scripts/check-layers.py

# The Release build: the product (-Werror on its own code), the bundles, orvel-host, the benchmarks
# and the tests that need them or count allocations. The unit tests compile once, in the sanitizer
# build at the end, and run there: two compilations of them did not fit CI's time on two cores.
ORVEL_BUILD_UNIT_TESTS=OFF scripts/build.sh

# The checks that are scripts (include layers, the AVX object, the bundles' exports), then every
# test executable as a few processes side by side, each under an X server of its own: ctest's
# process per test spent more time starting JUCE than running the tests (ctest still runs any
# one test alone: ctest -R <name>).
(cd build && ctest --output-on-failure --timeout 600 -L checks)
scripts/run-test-executables.sh build "${ORVEL_JOBS:-$(nproc)}"

# The end-to-end cases drive a real stand-alone through X servers of their own; they run after the
# rest, at most two at a time, so a loaded machine does not starve them (four at once beside a
# build once lost a click of a 33-click burst twice running). A case runs once: a failure is a
# fault to find, and its captures stay in build/ui-artifacts.
(cd build && xvfb-run -a ctest --output-on-failure -j 2 --timeout 600 -L endtoend)

# The LV2 in a real host: jalv.gtk3 under an X server and a JACK server of the check's own.
scripts/host-check.sh --jalv

# The sanitizer stage: the unit tests (and the stress tests again), built with AddressSanitizer
# and UndefinedBehaviorSanitizer; a failing test, a memory error, a leak or undefined behaviour
# fails the run.
scripts/asan-tests.sh
