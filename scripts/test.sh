#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the unit and
# behaviour tests, the end-to-end tests on a private X server with a window
# manager, the fuzzers, the suite under sanitizers, the soak test, and the
# Windows program's tests under Wine.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

TEST_PACKAGES=(xvfb xauth openbox xdotool wmctrl xclip imagemagick x11-utils python3 python3-pytest python3-pil
  desktop-file-utils appstream hicolor-icon-theme)
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}" "${TEST_PACKAGES[@]}" || exit 1
configure_and_build "$ROOT/build" || exit 1

failed=0
echo "== unit, behaviour and end-to-end tests (Linux, Qt 6)"
(cd "$ROOT/build" && ctest --output-on-failure --timeout 300) || failed=1

echo "== robustness: fuzzing, the suite under sanitizers, the soak test"
"$ROOT/scripts/test-robustness.sh" || failed=1

if [ -x "$ROOT/scripts/test-win32.sh" ]; then
  echo "== the Windows program under Wine"
  "$ROOT/scripts/test-win32.sh" || failed=1
fi

if [ $failed -eq 0 ]; then echo "All tests passed."; else echo "Some tests FAILED."; fi
exit $failed
