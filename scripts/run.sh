#!/usr/bin/env bash
# Builds and starts the program. Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --target fendelquist
BUILD_DIR="${FQ_BUILD_DIR:-build}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$BUILD_DIR/fendelquist" "$@"
fi
exec "$BUILD_DIR/fendelquist" "$@"
