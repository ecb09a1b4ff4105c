#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (widget tests
# offscreen, the 3D view's in a virtual X display); prints ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every include points down the floors of the house (table in the script).
scripts/check-layers
scripts/build.sh
# The core must build without any widget module: a widget include outside ui/ fails here.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
[ -f build-core/build.ninja ] || cmake -S . -B build-core -G Ninja -DFQ_CORE_ONLY=ON
cmake --build build-core --target fq_core
BUILD_DIR="${FQ_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
# A test that hangs (a modal window nobody closes) fails after five minutes
# instead of holding the run.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 300 "$@"
