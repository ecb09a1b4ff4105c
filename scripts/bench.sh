#!/usr/bin/env bash
# Builds and runs every benchmark, or those whose name matches the first
# argument; any further arguments go to each benchmark (for instance
# --benchmark_repetitions=3). Each benchmark prints its figures with the
# goals they are held against. Every benchmark runs to its end; the script
# fails when any of them failed, and names them.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh || exit 1
BUILD_DIR="${FQ_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
match="${1:-}"
shift || true
failed=()
for b in "$BUILD_DIR"/bench/*_bench; do
  [ -x "$b" ] || continue
  [ -z "$match" ] || [[ "$(basename "$b")" == *"$match"* ]] || continue
  echo "== $(basename "$b")"
  "$b" "$@" || {
    rc=$?
    failed+=("$(basename "$b") (exit $rc)")
  }
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Benchmarks that failed: ${failed[*]}" >&2
  exit 1
fi
