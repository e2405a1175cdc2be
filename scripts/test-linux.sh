#!/usr/bin/env bash
# The test command's Linux part: builds build/ and runs its unit, behaviour
# and packaging tests (ctest), then the end-to-end tests over the Linux
# program on private X desktops (pytest). Leaves both runners' XML reports.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

begin_part linux
if ! ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}" \
  "${WAYLAND_TEST_PACKAGES[@]}" "${PACKAGE_TEST_PACKAGES[@]}"; then
  cannot_run "the packages to build and test could not be installed"
  exit 0
fi
ensure_locales "${TEST_LOCALES[@]}" || cannot_run "the locales ${TEST_LOCALES[*]} could not be generated"
build_step "build" configure_and_build "$ROOT/build"

failed=0
run_pytest "the test command's summary" "$ZORVANTA_REPORTS/scripts.xml" 120 "$ROOT/tests/scripts" || failed=1
run_ctest "$ROOT/build" "$ZORVANTA_REPORTS/ctest.xml" 300 || failed=1
run_pytest "the end-to-end tests (Linux)" "$ZORVANTA_REPORTS/e2e-linux.xml" 1200 \
  env ZORVANTA_BUILD_DIR="$ROOT/build" || failed=1

part_count
exit $failed
