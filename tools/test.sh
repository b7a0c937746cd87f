#!/usr/bin/env bash
# Builds everything and runs every test suite: the optimised build, the
# AddressSanitizer+UndefinedBehaviorSanitizer build, the ThreadSanitizer
# build, the fuzz targets (short fixed runs) and, where present, the Windows
# build under Wine. Installs missing Debian packages first (needs root).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

# Real-window editor tests need an X server; start a private one if none.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null 2>&1; then
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$display_file"' EXIT
  for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
  if [ -s "$display_file" ]; then
    export DISPLAY=":$(head -n1 "$display_file")"
  fi
fi

# Window tests skip without a display when run by hand; here they must run,
# so a missing display fails them instead of counting them as passed.
export SKARNEL_REQUIRE_DISPLAY=1

jobs=$(nproc)
passed=0
failed=0
run_suite() {
  local preset=$1
  shift
  echo "=== ${preset} ==="
  if cmake --preset "$preset" >/dev/null &&
     cmake --build --preset "$preset" -j "$jobs" &&
     ctest --preset "$preset" -j "$jobs" "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

run_suite release
run_suite asan
run_suite tsan
run_suite fuzz

if [ -x tools/wine-test.sh ]; then
  echo "=== win64 (Wine) ==="
  if tools/wine-test.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
fi

echo "suites: ${passed} passed, ${failed} failed"
[ "$failed" -eq 0 ]
