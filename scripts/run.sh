#!/usr/bin/env bash
# Installs what the program needs, builds it at build/Zorvanta and starts it.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
configure_and_build --target Zorvanta "$ROOT/build"
exec "$ROOT/build/Zorvanta"
