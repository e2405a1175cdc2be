#!/usr/bin/env bash
# The web program: builds the site (scripts/build-web.sh) and the Linux
# program it is compared with, then runs the end-to-end suite against the site
# in Chromium on a private X desktop, the site served only on 127.0.0.1, and
# the web program's own tests, with axe-core from the npm registry for the
# accessibility check. Leaves pytest's XML reports. Where Chromium
# cannot run here it says why: under CI that fails, elsewhere it is skipped
# and the closing summary names the reason.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"
begin_part web

if ! ensure_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}" \
  "${WEB_TEST_PACKAGES[@]}"; then
  cannot_run "the packages to build and test the web program could not be installed"
  exit 0
fi
build_step "the site (build-web/site)" "$ROOT/scripts/build-web.sh" || exit 1
build_step "the Linux program (build/Zorvanta)" configure_and_build --target Zorvanta "$ROOT/build" || exit 1

chromium_runs() {
  local profile status
  profile=$(mktemp -d)
  timeout 60 chromium --headless=new --no-sandbox --user-data-dir="$profile" --dump-dom about:blank >/dev/null 2>&1
  status=$?
  rm -rf "$profile"
  return $status
}
if ! chromium_runs; then
  cannot_run "Chromium does not start on this machine"
  exit 0
fi

# axe-core, at the version tests/e2e/axe pins, from the npm registry into the build folder.
install_axe_core() {
  command -v npm >/dev/null || ensure_packages "${NPM_PACKAGES[@]}" || return 1
  mkdir -p "$ROOT/build-web/axe" &&
    cp "$ROOT/tests/e2e/axe/package.json" "$ROOT/tests/e2e/axe/package-lock.json" "$ROOT/build-web/axe/" &&
    (cd "$ROOT/build-web/axe" && timeout 300 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
}
if ! install_axe_core; then
  cannot_run "axe-core could not be installed from the npm registry"
  exit 0
fi

echo "== end-to-end tests: the web program in Chromium on Xvfb with openbox"
report=$ZORVANTA_REPORTS/e2e-web.xml
ZORVANTA_E2E_TARGET=web ZORVANTA_WEB_SITE="$ROOT/build-web/site" ZORVANTA_BUILD_DIR="$ROOT/build" \
  ZORVANTA_AXE_CORE="$ROOT/build-web/axe/node_modules/axe-core/axe.min.js" \
  timeout 1200 "$PYTHON" -m pytest -q -p no:cacheprovider --junitxml="$report" \
  "$ROOT/tests/e2e/test_program.py" "$ROOT/tests/e2e/test_web.py"
status=$?
runner_done "the end-to-end tests of the web program" $status "$report"
part_count
exit $status
