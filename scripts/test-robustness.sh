#!/usr/bin/env bash
# Robustness: the fuzzers' bounded runs and their regression cases, the whole
# test suite under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer,
# and the soak test of the real program on a private X desktop.
#   FUZZ_SECONDS   seconds each fuzz target runs (default 60)
#   SOAK_SECONDS   seconds of storm after the soak's warm-up (default 60)
# Builds in build-fuzz and build-asan; the soak runs build/Zorvanta (built
# here first when it is missing).
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

FUZZ_SECONDS=${FUZZ_SECONDS:-60}
SOAK_SECONDS=${SOAK_SECONDS:-60}
JOBS=$(nproc)

ROBUSTNESS_PACKAGES=(clang-14 libclang-rt-14-dev xvfb xauth openbox xdotool wmctrl xclip imagemagick x11-utils
  python3 python3-pytest python3-pil)
ensure_packages "${BUILD_PACKAGES[@]}" "${ROBUSTNESS_PACKAGES[@]}" || exit 1

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$ROOT/fuzz/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

results=()
failed=0
step() {  # step NAME COMMAND...: runs it, records the outcome
  local name=$1
  shift
  echo "== $name"
  local start=$SECONDS
  if "$@"; then
    results+=("$name: ok ($((SECONDS - start)) s)")
  else
    results+=("$name: FAILED ($((SECONDS - start)) s)")
    failed=1
  fi
}

# ---------------------------------------------------------------- fuzzing
fuzz_build() {
  cmake -S "$ROOT/fuzz" -B "$ROOT/build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null &&
    cmake --build "$ROOT/build-fuzz"
}

fuzz_regressions() {
  local ok=0
  for target in formstream bmp form; do
    local dir=$ROOT/fuzz/regressions/$target
    local files=("$dir"/*)
    [ -e "${files[0]}" ] || continue
    echo "replaying ${#files[@]} regression case(s) of $target"
    "$ROOT/build-fuzz/fuzz_$target" -runs=1 "${files[@]}" >"$ROOT/build-fuzz/regressions-$target.log" 2>&1 ||
      { tail -40 "$ROOT/build-fuzz/regressions-$target.log"; ok=1; }
  done
  return $ok
}

# Seeds: the real layout resource and the pictures. Each target runs on a
# corpus of its own in build-fuzz; anything it finds lands in build-fuzz/crashes.
fuzz_run() {
  local target=$1 corpus=$ROOT/build-fuzz/corpus-$1
  mkdir -p "$corpus" "$ROOT/build-fuzz/crashes"
  cp "$ROOT/build-fuzz/seeds/TZORVANTAWINDOW" "$ROOT"/resources/*.bmp "$corpus"/
  "$ROOT/build-fuzz/fuzz_$target" "$corpus" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
    -max_len=200000 -print_final_stats=1 -artifact_prefix="$ROOT/build-fuzz/crashes/$target-" \
    >"$ROOT/build-fuzz/fuzz-$target.log" 2>&1
  local rc=$?
  grep -E "^Done " "$ROOT/build-fuzz/fuzz-$target.log" | sed "s/^/$target: /"
  [ $rc -eq 0 ] || { grep -A30 -E "ERROR|SUMMARY|broken invariant" "$ROOT/build-fuzz/fuzz-$target.log" | head -60; }
  return $rc
}

# The three targets share the machine: two at a time on two cores.
fuzz_all() {
  local pids=() rc=0
  for target in formstream bmp form; do
    fuzz_run "$target" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$(( JOBS > 1 ? JOBS : 1 ))" ]; then wait "${pids[0]}" || rc=1; pids=("${pids[@]:1}"); fi
  done
  for pid in "${pids[@]}"; do wait "$pid" || rc=1; done
  return $rc
}

# ---------------------------------------------------------------- sanitizers
asan_suite() {
  cmake -S "$ROOT" -B "$ROOT/build-asan" -G Ninja -DZORVANTA_SANITIZE=ON >/dev/null &&
    cmake --build "$ROOT/build-asan" &&
    (cd "$ROOT/build-asan" && ctest --output-on-failure --timeout 600 -j "$JOBS")
}

# ---------------------------------------------------------------- soak
soak() {
  local build=$ROOT/build
  if [ ! -x "$build/Zorvanta" ]; then
    build=$ROOT/build-soak
    configure_and_build "$build" -DBUILD_TESTING=OFF || return 1
  fi
  /usr/bin/python3 "$ROOT/tests/soak/soak.py" "$build/Zorvanta" --seconds "$SOAK_SECONDS"
}

step "fuzz build" fuzz_build
step "fuzz regressions" fuzz_regressions
step "fuzz runs (${FUZZ_SECONDS} s each)" fuzz_all
step "sanitizer suite (ASan+LSan+UBSan)" asan_suite
step "soak (${SOAK_SECONDS} s)" soak

echo "== robustness summary"
printf '  %s\n' "${results[@]}"
if [ $failed -eq 0 ]; then echo "Robustness: all passed."; else echo "Robustness: FAILED."; fi
exit $failed
