#!/usr/bin/env bash
# The web program: builds the site (scripts/build-web.sh) and the Linux
# program it is compared with, then runs the end-to-end suite against the site
# in Chromium, Firefox ESR and WebKitGTK, each on a private X desktop of its
# own and all three at once, the site served only on 127.0.0.1, and the web
# program's own tests, with axe-core from the npm registry for the
# accessibility check. Leaves pytest's XML reports, one for each engine. Where
# an engine cannot run here it says why: under CI that fails, elsewhere its
# tests are skipped and the closing summary names the reason.
set -euo pipefail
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
  local profile status=0
  profile=$(mktemp -d)
  timeout 60 chromium --headless=new --no-sandbox --user-data-dir="$profile" --dump-dom about:blank >/dev/null 2>&1 ||
    status=$?
  rm -rf "$profile"
  return $status
}
firefox_runs() { timeout 60 firefox-esr --version >/dev/null 2>&1; }
webkit_runs() {
  [ -x /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser ] && timeout 60 WebKitWebDriver --help >/dev/null 2>&1
}
declare -A ENGINE_NAMES=([chromium]=Chromium [firefox]="Firefox ESR" [webkit]=WebKitGTK)
engines=()
for engine in chromium firefox webkit; do
  if "${engine}_runs"; then
    engines+=("$engine")
  else
    cannot_run "${ENGINE_NAMES[$engine]} does not start on this machine"
  fi
done
[ ${#engines[@]} -gt 0 ] || exit 0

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

# One pytest for each engine, side by side: each starts its browser once.
echo "== end-to-end tests: the web program in ${engines[*]} on Xvfb with openbox"
declare -A runners
for engine in "${engines[@]}"; do
  ZORVANTA_E2E_TARGET=web ZORVANTA_WEB_ENGINES=$engine ZORVANTA_WEB_SITE="$ROOT/build-web/site" \
    ZORVANTA_BUILD_DIR="$ROOT/build" ZORVANTA_AXE_CORE="$ROOT/build-web/axe/node_modules/axe-core/axe.min.js" \
    timeout 1200 "$PYTHON" -m pytest -q -p no:cacheprovider \
    --junitxml="$ZORVANTA_REPORTS/e2e-web-$engine.xml" "$ROOT/tests/e2e/test_program.py" \
    "$ROOT/tests/e2e/test_web.py" >"$ZORVANTA_REPORTS/e2e-web-$engine.log" 2>&1 &
  runners[$engine]=$!
done
status=0
for engine in "${engines[@]}"; do
  engine_status=0
  wait "${runners[$engine]}" || engine_status=$?
  echo "-- ${ENGINE_NAMES[$engine]}:"
  cat "$ZORVANTA_REPORTS/e2e-web-$engine.log"
  runner_done "the end-to-end tests of the web program in ${ENGINE_NAMES[$engine]}" $engine_status \
    "$ZORVANTA_REPORTS/e2e-web-$engine.xml"
  [ $engine_status -eq 0 ] || status=1
done
part_count
exit $status
