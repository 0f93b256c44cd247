#!/usr/bin/env bash
# The window program's own options, which work without a display:
#   program_options.sh PATH-TO-varnsight VERSION
set -uo pipefail
program=$1
version=$2
failures=0

check() {  # what, expected exit code, expected output (stdout and stderr), command...
  local what=$1 code=$2 expected=$3
  shift 3
  local output status
  output=$("$@" 2>&1)
  status=$?
  if [ "$status" != "$code" ] || ! grep -qF -- "$expected" <<<"$output"; then
    echo "FAIL: $what: exit $status (want $code), output: $output"
    failures=$((failures + 1))
  fi
}

headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
check "--version" 0 "varnsight $version" "${headless[@]}" "$program" --version
[ "$("${headless[@]}" "$program" --version)" = "varnsight $version" ] || { echo "FAIL: --version prints more than one line"; failures=$((failures + 1)); }
check "--help" 0 "Usage: varnsight [FOLDER...]" "${headless[@]}" "$program" --help
check "no display" 1 "set DISPLAY or WAYLAND_DISPLAY, or run it under xvfb-run" "${headless[@]}" "$program"
[ "$("${headless[@]}" "$program" 2>&1 | wc -l)" = 1 ] || { echo "FAIL: the no-display message is not one line"; failures=$((failures + 1)); }
check "empty DISPLAY" 1 "set DISPLAY" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY= "$program"
check "unknown option" 2 "unknown option --frobnicate" env QT_QPA_PLATFORM=offscreen "$program" --frobnicate

[ "$failures" = 0 ] && echo "program options: all passed"
exit "$failures"
