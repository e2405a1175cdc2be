#!/usr/bin/env bash
# Every benchmark figure of docs/benchmarks.md, in one run:
#   - the in-process costs on the real window (Google Benchmark, Qt offscreen);
#   - the whole-process figures of Zorvanta against the minimal Qt window of
#     bench/baseline on a private Xvfb desktop with openbox, both in one
#     Release build in build-bench;
#   - under Wine: Zorvanta.exe against the minimal Win32 window of
#     bench/baseline, both cross-built in build-bench-win32 (see wine_figures);
#   - the web program (build-web/site) in windowed Chromium against two bare
#     pages that paint one canvas of the window's size (bench/web_bench.py);
#   - the web program's shake in Chromium, Firefox ESR and WebKitGTK, each
#     windowed on a private Xvfb desktop (bench/web_shake_bench.py).
# Results also land in build-bench/bench-*.json.
#   BENCH_PROGRAM   the program measured (default build-bench/Zorvanta)
#   BENCH_RUNS      start-ups of each program (default 15)
#   BENCH_WINE_RUNS start-ups of each program under Wine (default 21)
#   BENCH_WEB_RUNS  page loads of each page (default 21)
#   BENCH_WEB_SHAKES shakes in each browser engine (default 21)
# The Linux programs run inside one session bus of their own, as on a
# desktop: without one, Qt would fork dbus-launch during each start.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

BENCH_PACKAGES=(libbenchmark-dev libx11-dev strace)
# The browser engines beside Chromium that the web shake is measured in (MiniBrowser is WebKitGTK's).
WEB_BENCH_ENGINES=(firefox-esr libwebkit2gtk-4.1-0)
ensure_packages "${BUILD_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" || exit 1

BUILD=$ROOT/build-bench
configure_and_build --target zorvanta_bench --target zorvanta_baseline --target zorvanta_xprobe --target Zorvanta \
  "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZORVANTA_BUILD_BENCH=ON -DBUILD_TESTING=OFF || exit 1

PROGRAM=${BENCH_PROGRAM:-$BUILD/Zorvanta}

echo "== in-process costs (the real window on Qt's offscreen platform)"
"$BUILD/bench/zorvanta_bench" --benchmark_min_time=0.5 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_out="$BUILD/bench-inprocess.json" \
  --benchmark_out_format=json 2> >(grep -v "does not support raise" >&2) || exit 1

echo "== whole process: $PROGRAM against bench/baseline"
dbus-run-session -- "$PYTHON" "$ROOT/bench/process_bench.py" "$PROGRAM" "$BUILD/bench/zorvanta_baseline" \
  "$BUILD/bench/zorvanta_xprobe" --runs "${BENCH_RUNS:-15}" --json "$BUILD/bench-process.json"

# Both Windows programs cross-built in one configuration (the default, Release),
# then measured under one Wine prefix with one warm wineserver.
wine_figures() {
  local win32=$ROOT/build-bench-win32
  ensure_i386_architecture && ensure_packages "${WIN32_PACKAGES[@]}" "${WINE_PACKAGES[@]}" || return 1
  configure_and_build --target Zorvanta --target zorvanta_baseline "$win32" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-i686.cmake" -DZORVANTA_HOST_TOOLS="$BUILD/tools/formconv;$BUILD/tools/iconsizes" \
    -DZORVANTA_BUILD_BENCH=ON -DBUILD_TESTING=OFF || return 1
  echo "== under Wine: $win32/Zorvanta.exe against bench/baseline/Win32Baseline.cpp"
  WINEARCH=win32 WINEDEBUG=-all "$PYTHON" "$ROOT/bench/wine_bench.py" "$win32/Zorvanta.exe" \
    "$win32/bench/zorvanta_baseline.exe" "$BUILD/bench/zorvanta_xprobe" --prefix "$win32/wineprefix" \
    --runs "${BENCH_WINE_RUNS:-21}" --json "$BUILD/bench-wine.json"
}
wine_figures || exit 1

echo "== the web program: build-web/site in windowed Chromium (kiosk on Xvfb) against a bare canvas page"
ensure_packages "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}" || exit 1
"$ROOT/scripts/build-web.sh" >/dev/null || exit 1
"$PYTHON" "$ROOT/bench/web_bench.py" "$ROOT/build-web/site" --runs "${BENCH_WEB_RUNS:-21}" \
  --json "$BUILD/bench-web.json"

echo "== the web program's shake in each browser engine, windowed on Xvfb with openbox"
ensure_packages "${WEB_BENCH_ENGINES[@]}" || exit 1
"$PYTHON" "$ROOT/bench/web_shake_bench.py" "$ROOT/build-web/site" --shakes "${BENCH_WEB_SHAKES:-21}" \
  --json "$BUILD/bench-web-shake.json"
