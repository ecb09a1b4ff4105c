#!/usr/bin/env bash
# Builds and runs every benchmark, or those whose name matches the first argument.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
BUILD_DIR="${FQ_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
for b in "$BUILD_DIR"/bench/*_bench; do
  [ -x "$b" ] || continue
  [ -z "${1:-}" ] || [[ "$(basename "$b")" == *"$1"* ]] || continue
  echo "== $(basename "$b")"
  "$b"
done
