#!/usr/bin/env bash
# Builds the web program: the site in build-web/site/ (index.html, page.js,
# page.css, Zorvanta.js, Zorvanta.wasm, favicon.ico, the web app's manifest,
# icons and service worker, sw.js), with CMake and Emscripten. The layout
# converter, the font baker and the icon sizer run natively, so they are built
# first, in build-web/host/.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

HOST="$ROOT/build-web/host"
configure_and_build --target formconv --target fontbake --target zorvanta-iconsizes "$HOST" -DBUILD_TESTING=OFF \
  -DZORVANTA_BUILD_ARTWORK=OFF

# Debian's Emscripten wants Debian's node modules and Debian's python3.
export NODE_PATH=/usr/share/nodejs
export PATH=/usr/bin:$PATH
WEB="$ROOT/build-web"
HOST_TOOLS="$HOST/tools/formconv;$HOST/tools/fontbake;$HOST/tools/iconsizes"
generator=()
[ -e "$WEB/CMakeCache.txt" ] || generator=(-G Ninja)
emcmake cmake -S "$ROOT" -B "$WEB" "${generator[@]}" $(strict_warnings "$ROOT") -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF -DZORVANTA_HOST_TOOLS="$HOST_TOOLS" >/dev/null
cmake --build "$WEB"
echo "The site is in $WEB/site/"
