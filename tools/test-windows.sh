#!/usr/bin/env bash
# Builds varnsight-cli.exe and the core's test programs for 64-bit Windows
# with MinGW-w64 and runs them under wine, headless; then checks that the
# Windows program's scan and dump of the replay corpus equal the Linux
# program's, paths compared with "\" taken as "/".
#
#   tools/test-windows.sh
#   LINUX_CLI=build/test/cli/varnsight-cli tools/test-windows.sh   reuse a Linux build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$SECONDS

build="$root/build/windows"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build"

linux_cli=${LINUX_CLI:-}
if [ -z "$linux_cli" ]; then
  linux="$root/build/linux-cli"
  cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNSIGHT_BUILD_UI=OFF \
    -DVARNSIGHT_BUILD_TESTS=OFF -DVARNSIGHT_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build "$linux" --target varnsight-cli
  linux_cli="$linux/cli/varnsight-cli"
fi
echo "built in $((SECONDS - start)) s"

# A prefix of its own, no display, no prompts for wine's .NET or HTML parts.
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
mkdir -p "$WINEPREFIX"
# One server for every program run below, ended with the script.
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot -i >/dev/null 2>&1 || true

# ctest starts each program through wine (the toolchain's emulator).
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
echo "tests passed in $((SECONDS - start)) s"

cli="$build/cli/varnsight-cli.exe"
corpus="$root/../shared/corpus/replays"
out="$build/compare"
rm -rf "$out"
mkdir -p "$out"
failed=0

# A Windows path as JSON or text shows it, made comparable: "\" (escaped in
# JSON as "\\") taken as "/", the drive of the Unix root dropped.
normalise_json() { sed -e 's#\\\\#/#g' -e 's#"Z:/#"/#g' "$1"; }
normalise_text() { sed -e 's#\\#/#g' -e 's#Z:/#/#g' "$1"; }
# Every printed path holds one kind of separator: "\" only.
one_separator() {
  if grep -q "replays/" "$1"; then
    echo "FAIL: $1 mixes separators"
    failed=1
  fi
}
same() {
  if ! cmp -s "$1" "$2"; then
    echo "FAIL: $3 differs from the Linux program's"
    diff <(head -c 4000 "$1") <(head -c 4000 "$2") | head -20 || true
    failed=1
  fi
}

if [ -d "$corpus" ]; then
  corpus=$(cd "$corpus" && pwd)
  wcorpus=$("$wine" winepath -w "$corpus" 2>/dev/null | tr -d '\r')

  "$linux_cli" scan --format json "$corpus" >"$out/scan.linux.json" 2>"$out/scan.linux.err"
  "$wine" "$cli" scan --format json "$wcorpus" >"$out/scan.win.json" 2>"$out/scan.win.err"
  one_separator "$out/scan.win.json"
  same <(normalise_json "$out/scan.win.json") "$out/scan.linux.json" "scan --format json"
  same <(tr -d '\r' <"$out/scan.win.err") "$out/scan.linux.err" "scan's summary"
  # No progress bar where it cannot be drawn, so no stray escape codes.
  if grep -q $'\033\\|\\[K' "$out/scan.win.err"; then
    echo "FAIL: scan wrote escape codes to a file"
    failed=1
  fi

  # CSV rows end in CR LF once; the text output in the system's line ends.
  "$linux_cli" scan --format csv --jobs 2 "$corpus" >"$out/scan.linux.csv" 2>/dev/null
  "$wine" "$cli" scan --format csv --jobs 2 "$wcorpus" >"$out/scan.win.csv" 2>/dev/null
  same "$out/scan.win.csv" "$out/scan.linux.csv" "scan --format csv"
  "$linux_cli" scan "$corpus" >"$out/scan.linux.txt" 2>/dev/null
  "$wine" "$cli" scan "$wcorpus" >"$out/scan.win.txt" 2>/dev/null
  same <(sed 's/\r$//' "$out/scan.win.txt") "$out/scan.linux.txt" "scan's text"

  # dump expands its own wildcards on Windows; the Linux shell expands here.
  "$linux_cli" dump "$corpus"/*.rep >"$out/dump.linux.jsonl" 2>"$out/dump.linux.err" || true
  "$wine" "$cli" dump "$wcorpus\\r*.rep" >"$out/dump.win.jsonl" 2>"$out/dump.win.err" || true
  one_separator "$out/dump.win.jsonl"
  same <(normalise_json "$out/dump.win.jsonl") "$out/dump.linux.jsonl" "dump"
  same <(normalise_text "$out/dump.win.err" | tr -d '\r') "$out/dump.linux.err" "dump's messages"
else
  echo "no corpus at $corpus: corpus comparison skipped"
fi

# Korean names, in a subfolder, given on the command line: the wide command
# line, the folder walk and the file opening all meet here.
korean=$'\xed\x95\x9c\xea\xb8\x80'
tree="$out/$korean"
mkdir -p "$tree/sub/$korean"
if [ -d "$corpus" ]; then
  cp "$corpus/r001.rep" "$tree/sub/$korean/$korean.rep"
  cp "$corpus/r002.rep" "$tree/a.rep"
else
  printf 'not a replay' >"$tree/sub/$korean/$korean.rep"
  printf 'not a replay' >"$tree/a.rep"
fi
wtree=$("$wine" winepath -w "$tree" 2>/dev/null | tr -d '\r')
"$linux_cli" scan --format json "$tree" >"$out/korean.linux.json" 2>/dev/null
"$wine" "$cli" scan --format json "$wtree" >"$out/korean.win.json" 2>/dev/null
grep -q '"replaysFound": 2,' "$out/korean.win.json" || {
  echo "FAIL: the scan missed the Korean-named subfolder"
  failed=1
}
same <(normalise_json "$out/korean.win.json") "$out/korean.linux.json" "scan of Korean names"
"$linux_cli" dump "$tree/sub/$korean/$korean.rep" >"$out/korean.linux.jsonl" 2>&1 || true
"$wine" "$cli" dump "$wtree\\sub\\$korean\\$korean.rep" >"$out/korean.win.jsonl" 2>&1 || true
same <(normalise_json "$out/korean.win.jsonl" | tr -d '\r') "$out/korean.linux.jsonl" "dump of a Korean-named file"

echo "test-windows.sh took $((SECONDS - start)) s"
[ "$failed" = 0 ] || exit 1
# The dumps are hundreds of megabytes; kept only when they differ.
rm -f "$out"/dump.*.jsonl
echo "Windows build: tests and corpus comparison passed"
