#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the unit and
# behaviour tests, the end-to-end tests on a private X server with a window
# manager, the fuzzers, the suite under sanitizers, the soak test, and the
# Windows program's tests under Wine.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

TEST_PACKAGES=(xvfb xauth openbox xdotool wmctrl xclip imagemagick x11-utils python3 python3-pytest python3-pil
  desktop-file-utils appstream hicolor-icon-theme python3-gi python3-xlib python3-pyatspi dbus-daemon dbus-bin)
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}" "${TEST_PACKAGES[@]}" || exit 1
configure_and_build "$ROOT/build" || exit 1

LOG=$(mktemp)
trap 'rm -f "$LOG"' EXIT
failed=0
run_part() {  # run_part TITLE COMMAND...: runs one part, its output kept for the summary
  echo "== $1"
  shift
  "$@" 2>&1 | tee -a "$LOG"
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed=1
}

run_part "unit, behaviour and end-to-end tests (Linux, Qt 6)" \
  bash -c 'cd "$1" && ctest --output-on-failure --timeout 300' _ "$ROOT/build"
run_part "robustness: fuzzing, the suite under sanitizers, the soak test" "$ROOT/scripts/test-robustness.sh"
run_part "the Windows program under Wine" "$ROOT/scripts/test-win32.sh"

# One closing count over every part: ctest's suites, the robustness steps and
# the Windows tests.
read -r passed failures < <(awk '
  /tests passed, [0-9]+ tests failed out of/ { p += $NF - $4; f += $4 }
  /^  [^:]+: ok \(/ { p++ }  /^  [^:]+: FAILED \(/ { f++ }
  /^win32: [0-9]+ passed, [0-9]+ failed/ { p += $2; f += $4 }
  END { print p + 0, f + 0 }' "$LOG")
[ $failed -ne 0 ] && [ "$failures" -eq 0 ] && failures=1  # a part that failed before counting
if [ $failed -eq 0 ]; then echo "All tests passed."; else echo "Some tests FAILED."; fi
echo "all: $passed passed, $failures failed"
exit $failed
