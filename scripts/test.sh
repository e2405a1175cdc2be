#!/usr/bin/env bash
# The test command: installs what the tests need, builds, and runs every part:
# the Linux program's unit, behaviour and end-to-end tests; the fuzzers, the
# suite under sanitizers and the soak test; the Windows program's tests under
# Wine; the web program's tests in Chromium, Firefox ESR and WebKitGTK. Closes
# with one count read from the runners' own reports (scripts/results.py).
# Under CI (CI set), a part that cannot run fails.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

# Every part's reports, in a folder each; the count reads them all.
REPORTS=$ROOT/build-reports
rm -rf "$REPORTS"
mkdir -p "$REPORTS"
export ZORVANTA_APT_STAMP=$REPORTS/apt-updated
ensure_packages python3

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
  local status=0
  (export ZORVANTA_REPORTS=$REPORTS/$name; "$@") || status=$?
  echo $status >"$REPORTS/$name/exit-status"
}

run_part linux "unit, behaviour and end-to-end tests (Linux, Qt 6)" "$ROOT/scripts/test-linux.sh"
run_part robustness "robustness: fuzzing, the suite under sanitizers, the soak test" "$ROOT/scripts/test-robustness.sh"
run_part windows "the Windows program under Wine" "$ROOT/scripts/test-win32.sh"
run_part web "the web program in Chromium, Firefox ESR and WebKitGTK" "$ROOT/scripts/test-web.sh"

exec "$PYTHON" "$RESULTS" summary "$REPORTS"
