#!/usr/bin/env bash
# The test command: installs what the tests need, builds, and runs every part:
# the Linux program's unit, behaviour and end-to-end tests; the fuzzers, the
# suite under sanitizers and the soak test; the Windows program's tests under
# Wine; the web program's tests in Chromium, Firefox ESR and WebKitGTK. Closes
# with one count read from the runners' own reports (scripts/results.py).
# Under CI (CI set), a part that cannot run fails.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

# Every part's reports, in a folder each; the count reads them all.
REPORTS=$ROOT/build-reports
rm -rf "$REPORTS"
mkdir -p "$REPORTS"
export ZORVANTA_APT_STAMP=$REPORTS/apt-updated
ensure_packages python3 || exit 1

# run_part NAME TITLE COMMAND...: runs one part in a shell of its own with its
# reports folder; its exit status goes beside its reports. A new part is one
# more line below: its script begins with begin_part NAME and leaves its
# runners' XML reports in $ZORVANTA_REPORTS.
run_part() {
  local name=$1 title=$2
  shift 2
  echo "== $title"
  mkdir -p "$REPORTS/$name"
  echo "$name" >>"$REPORTS/parts"
  echo "$title" >"$REPORTS/$name/title"
  (export ZORVANTA_REPORTS=$REPORTS/$name; "$@")
  echo $? >"$REPORTS/$name/exit-status"
}

# The Linux program: build/, then ctest. The end-to-end pytest inside ctest
# leaves its own report, so its cases are counted one by one.
linux_part() {
  begin_part linux
  if ! ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}" \
    "${PACKAGE_TEST_PACKAGES[@]}"; then
    cannot_run "the packages to build and test could not be installed"
    exit 0
  fi
  build_step "build" configure_and_build "$ROOT/build" || exit 1
  (cd "$ROOT/build" && PYTEST_ADDOPTS="--junitxml=$ZORVANTA_REPORTS/e2e_desktop.xml" \
    ctest --output-on-failure --timeout 300 --output-junit "$ZORVANTA_REPORTS/ctest.xml")
  local status=$?
  runner_done ctest $status "$ZORVANTA_REPORTS/ctest.xml"
  part_count
  return $status
}

run_part linux "unit, behaviour and end-to-end tests (Linux, Qt 6)" linux_part
run_part robustness "robustness: fuzzing, the suite under sanitizers, the soak test" "$ROOT/scripts/test-robustness.sh"
run_part windows "the Windows program under Wine" "$ROOT/scripts/test-win32.sh"
run_part web "the web program in Chromium, Firefox ESR and WebKitGTK" "$ROOT/scripts/test-web.sh"

"$PYTHON" "$RESULTS" summary "$REPORTS"
