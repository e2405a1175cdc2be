#!/usr/bin/env bash
# Robustness: the fuzzers' bounded runs and their regression cases, the whole
# test suite under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer,
# and the soak test of the real program on a private X desktop.
#   FUZZ_SECONDS   seconds each fuzz target runs (default 60)
#   SOAK_SECONDS   seconds of storm after the soak's warm-up (default 60)
# Builds in build-fuzz and build-asan; the soak runs build/Zorvanta (built
# here first when it is missing). Each fuzz target's regressions and run and
# the soak are one case each; the sanitizer suite is counted from ctest's report.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"
begin_part robustness

FUZZ_SECONDS=${FUZZ_SECONDS:-60}
SOAK_SECONDS=${SOAK_SECONDS:-60}
JOBS=$(nproc)

if ! ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}"; then
  cannot_run "clang, the build tools or the X test tools could not be installed"
  exit 0
fi
ensure_locales "${TEST_LOCALES[@]}" || cannot_run "the locales ${TEST_LOCALES[*]} could not be generated"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$ROOT/fuzz/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=0

# ---------------------------------------------------------------- fuzzing
FUZZ_TARGETS=(formstream bmp form)

fuzz_regressions() {  # fuzz_regressions TARGET
  local target=$1 log=$ROOT/build-fuzz/regressions-$1.log
  local files=("$ROOT/fuzz/regressions/$target"/*)
  echo "replaying ${#files[@]} regression case(s) of $target"
  "$ROOT/build-fuzz/fuzz_$target" -runs=1 "${files[@]}" >"$log" 2>&1 || { tail -40 "$log"; return 1; }
}

# Seeds: the real layout resource and the pictures. Each target runs on a
# corpus of its own in build-fuzz; anything it finds lands in build-fuzz/crashes.
fuzz_run() {  # fuzz_run TARGET
  local target=$1 corpus=$ROOT/build-fuzz/corpus-$1 log=$ROOT/build-fuzz/fuzz-$1.log
  mkdir -p "$corpus" "$ROOT/build-fuzz/crashes"
  cp "$ROOT/build-fuzz/seeds/TZORVANTAWINDOW" "$ROOT"/resources/*.bmp "$corpus"/
  "$ROOT/build-fuzz/fuzz_$target" "$corpus" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
    -max_len=200000 -print_final_stats=1 -artifact_prefix="$ROOT/build-fuzz/crashes/$target-" >"$log" 2>&1
  local rc=$?
  grep -E "^Done " "$log" | sed "s/^/$target: /"
  [ $rc -eq 0 ] || { grep -A30 -E "ERROR|SUMMARY|broken invariant" "$log" | head -60; }
  return $rc
}

# The targets share the machine: as many at a time as there are cores.
fuzz_all() {
  local pids=() rc=0 target
  for target in "${FUZZ_TARGETS[@]}"; do
    test_step "fuzz_$target: ${FUZZ_SECONDS} s from the seeds" fuzz_run "$target" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$JOBS" ]; then wait "${pids[0]}" || rc=1; pids=("${pids[@]:1}"); fi
  done
  for pid in "${pids[@]}"; do wait "$pid" || rc=1; done
  return $rc
}

# The fuzzers built, and their regression cases.
fuzz_build() {
  build_step "build-fuzz" configure_and_build -S "$ROOT/fuzz" "$ROOT/build-fuzz" -DCMAKE_CXX_COMPILER=clang++-14 ||
    return 2
  local target rc=0
  for target in "${FUZZ_TARGETS[@]}"; do
    [ -n "$(ls -A "$ROOT/fuzz/regressions/$target" 2>/dev/null)" ] || continue
    test_step "fuzz_$target: the regression cases" fuzz_regressions "$target" || rc=1
  done
  return $rc
}

# ---------------------------------------------------------------- sanitizers
# The whole suite: ctest, then the end-to-end tests over the sanitized program.
asan_suite() {
  build_step "build-asan" configure_and_build "$ROOT/build-asan" -DZORVANTA_SANITIZE=ON || return 1
  local rc=0
  run_ctest "$ROOT/build-asan" "$ZORVANTA_REPORTS/ctest-asan.xml" 600 || rc=1
  run_pytest "the end-to-end tests under ASan+LSan+UBSan" "$ZORVANTA_REPORTS/e2e-asan.xml" 1800 \
    env ZORVANTA_BUILD_DIR="$ROOT/build-asan" || rc=1
  return $rc
}

# ---------------------------------------------------------------- soak
soak() {
  local build=$ROOT/build
  if [ ! -x "$build/Zorvanta" ]; then
    build=$ROOT/build-soak
    build_step "build-soak" configure_and_build "$build" -DBUILD_TESTING=OFF || return 1
  fi
  test_step "soak: ${SOAK_SECONDS} s of input on the real program" \
    "$PYTHON" "$ROOT/tests/soak/soak.py" "$build/Zorvanta" --seconds "$SOAK_SECONDS"
}

fuzz_status=0
fuzz_build || fuzz_status=$?
[ $fuzz_status -eq 0 ] || failed=1
# The soak runs beside the bounded fuzz runs (a core each, for their time);
# its output follows theirs.
soak_log=$(mktemp)
soak >"$soak_log" 2>&1 &
soak_pid=$!
if [ $fuzz_status -ne 2 ]; then fuzz_all || failed=1; fi
wait "$soak_pid" || failed=1
cat "$soak_log"
rm -f "$soak_log"
asan_suite || failed=1

part_count
exit $failed
