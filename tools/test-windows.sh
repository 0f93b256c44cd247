#!/usr/bin/env bash
# Builds varnsight.exe, varnsight-cli.exe and the test programs for 64-bit
# Windows with MinGW-w64 (Qt from tools/build-qt-windows.sh, built once and
# kept) and runs them under wine: the core's and the window's tests headless
# (the window's on Qt's offscreen platform); the Windows program's scan and
# dump of the replay corpus against the Linux program's, paths compared with
# "\" taken as "/"; then the packages of tools/package-windows.sh: the window
# from the unpacked zip under Xvfb + openbox, searching a tree of the corpus,
# its export against both programs' JSON, with screenshots; and the MSI
# installed, started and uninstalled.
#
#   tools/test-windows.sh
#   LINUX_CLI=build/test/cli/varnsight-cli tools/test-windows.sh   reuse a Linux build
#   SCREENSHOT_DIR=/some/folder tools/test-windows.sh              where the screenshots go
#   WINDOWS_UI=0 tools/test-windows.sh           the core and varnsight-cli only: no Qt, no window
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$SECONDS

. "$root/tools/windows-build.sh"
[ -z "$qt_prefix" ] || echo "Qt for Windows ready in $((SECONDS - start)) s: $(cat "$qt_prefix/.complete")"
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
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$wineserver" -k 2>/dev/null || true
}
trap cleanup EXIT
"$wine" wineboot -i >/dev/null 2>&1 || true
# Wine's own faces (Tahoma and its bold) where Windows programs look for
# fonts; without them Qt falls back to a serif face and thin drawn bold.
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp -u /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
# The test programs find the Qt DLLs (and Qt its plugins) in Qt's own folder.
if [ -n "$qt_prefix" ]; then
  WINEPATH=$("$wine" winepath -w "$qt_prefix/bin" 2>/dev/null | tr -d '\r')
  export WINEPATH
fi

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

echo "corpus comparison done in $((SECONDS - start)) s"

if [ -z "$qt_prefix" ]; then
  echo "test-windows.sh took $((SECONDS - start)) s (no window: WINDOWS_UI=0)"
  [ "$failed" = 0 ] || exit 1
  rm -f "$out"/dump.*.jsonl
  exit 0
fi

# The packages; everything below runs what they hold, with no other DLL at hand.
unset WINEPATH
packaged=$("$root/tools/package-windows.sh")
zip_file=$(sed -n '/\.zip$/p' <<<"$packaged" | tail -1)
msi_file=$(sed -n '/\.msi$/p' <<<"$packaged" | tail -1)
version=$(sed -n 's/^#define VARNSIGHT_VERSION "\(.*\)"$/\1/p' "$build/generated/VarnsightVersion.h")
rm -rf "$out/zip"
unzip -q "$zip_file" -d "$out/zip"
app="$out/zip/$(basename "$zip_file" .zip)/varnsight.exe"
# A window program that answers on its standard output, lines ending in LF.
answer=$("$wine" "$app" --version 2>/dev/null) || true
[ "$answer" = "varnsight $version" ] || {
  echo "FAIL: the zip's varnsight.exe --version said \"$answer\""
  failed=1
}

# The window under Xvfb + openbox: started with a tree of the corpus ticked,
# "Start search", File > "Export results…" as JSON, a player's games; a
# screenshot at each step.
shots=${SCREENSHOT_DIR:-$build/shots}
mkdir -p "$shots"
shot() { command -v import >/dev/null && import -window root "$shots/$1.png" || true; }
# The first shown window whose title matches, waiting up to the given tenths of a second.
find_window() {
  local id=""
  for _ in $(seq 1 "$2"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
window_check() {
  local tree="$out/tree" run="$out/run" i=0 file
  rm -rf "$tree" "$run"
  mkdir -p "$run"
  # Two levels of folders, a hundred replays in each set.
  for file in "$corpus"/*.rep; do
    local set="$tree/set$((i / 100))/games"
    mkdir -p "$set"
    ln "$file" "$set/" 2>/dev/null || cp "$file" "$set/"
    i=$((i + 1))
  done
  local wtree
  wtree=$("$wine" winepath -w "$tree" 2>/dev/null | tr -d '\r')
  # Both programs start in an empty folder: no Config.ini but their own.
  (cd "$run" && "$linux_cli" scan --format json "$tree/" >"$out/tree.linux.json" 2>/dev/null)
  (cd "$run" && "$wine" "$cli" scan --format json "$wtree\\" >"$out/tree.win.json" 2>/dev/null)

  local display=":$((90 + RANDOM % 400))"
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  # Wine's desktop process learns the screen's size when it starts: it must
  # start again, now with a display, or windows are maximised to 1024 x 768.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  "$wineserver" -p
  openbox >"$out/openbox.log" 2>&1 &
  pids+=($!)
  sleep 1
  # Wine reads a volume's label from this file: C: shows as "C: [System]".
  printf 'System' >"$WINEPREFIX/drive_c/.windows-label"
  # A first start: no window place or ticks kept from an earlier run.
  "$wine" reg delete 'HKCU\Software\Varnsight' /f >/dev/null 2>&1 || true
  (cd "$run" && exec "$wine" "$app" "$wtree") >"$out/window.log" 2>&1 &
  local program=$!
  pids+=($program)

  local main dialog files saver
  main=$(find_window "^Varnsight by Orlenfast" 300)
  [ -n "$main" ] || { echo "FAIL: the window did not appear"; return 1; }
  # It opens maximised: wait until it fills the screen's width.
  local width
  for _ in $(seq 1 100); do
    width=$(xwininfo -id "$main" | sed -n 's/.*Width: *//p')
    [ "${width:-0}" -ge 1280 ] && break
    sleep 0.1
  done
  sleep 2
  shot 1-main-window
  # The drives at the top of the tree, with their labels.
  xdotool windowactivate --sync "$main" key Home
  sleep 0.5
  shot 1-drives

  # "Start search": the keyboard starts in the folder tree; Tab leads to the button.
  xdotool windowactivate --sync "$main"
  sleep 0.3
  xdotool key Tab space
  dialog=$(find_window "^Varnsight Status$" 100)
  if [ -n "$dialog" ]; then
    shot 2-run-in-progress
    for _ in $(seq 1 1200); do
      xdotool search --onlyvisible --name "^Varnsight Status$" >/dev/null 2>&1 || break
      sleep 0.1
    done
  else
    echo "note: the run ended before its progress dialog could be seen"
  fi
  sleep 2
  shot 3-results

  # File > "Export results…", written as JSON through the system's save dialog.
  local export="$out/export.json"
  rm -f "$export" "$export.csv"
  xdotool windowactivate --sync "$main" key alt+f
  sleep 0.5
  xdotool key Return
  saver=$(find_window "^Export results$" 100)
  [ -n "$saver" ] || { echo "FAIL: File > Export results… opened no dialog"; return 1; }
  sleep 1
  # Wine's file name field takes no Ctrl+A: the proposed name is cleared by hand.
  xdotool key End shift+Home Delete
  # The name without its ".json", and the JSON type: the dialog adds the type's
  # ending (wine's even to a name that has it).
  xdotool type --delay 10 "$("$wine" winepath -w "${export%.json}" 2>/dev/null | tr -d '\r')"
  xdotool key Tab J Return
  for _ in $(seq 1 100); do [ -s "$export" ] && break; sleep 0.1; done
  sleep 0.5
  if [ ! -s "$export" ]; then
    echo "FAIL: the export wrote no $export"
    shot export-failed
    return 1
  fi
  same "$export" "$out/tree.win.json" "the window's export (against varnsight-cli.exe)"
  same <(normalise_json "$export") "$out/tree.linux.json" "the window's export"

  # The games of the first player in the list: F6 to the list, Enter; then
  # all of them, not only the suspicious ones (the box before the list).
  xdotool windowactivate --sync "$main" key F6 Home Return
  files=$(find_window "^Games of " 50)
  if [ -n "$files" ]; then
    sleep 1
    shot 4-suspicious-games
    xdotool windowactivate --sync "$files" key shift+Tab space
    sleep 1
    shot 5-all-games
    xdotool windowactivate --sync "$files" key Escape
  else
    echo "FAIL: Enter on a player opened no list of games"
    failed=1
  fi

  # File > Exit ends it.
  sleep 0.5
  xdotool windowactivate --sync "$main" key alt+f
  sleep 0.5
  xdotool key x
  for _ in $(seq 1 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program" 2>/dev/null && { echo "FAIL: File > Exit did not end the window"; return 1; }
  return 0
}
if [ -d "$corpus" ] && command -v Xvfb >/dev/null && command -v openbox >/dev/null; then
  window_check || failed=1
  echo "window checked in $((SECONDS - start)) s; screenshots in $shots"
else
  echo "no corpus, Xvfb or openbox: the window under wine not checked"
fi
unset DISPLAY

# The installer: installed per machine, started, uninstalled; a newer version
# replaces an older one.
msi_check() {
  local wmsi older installed="$WINEPREFIX/drive_c/Program Files/Varnsight"
  local uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
  # Windows puts a per-machine shortcut in the common Start menu; wine 8 in the user's.
  local menus=("$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Varnsight.lnk"
    "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Varnsight.lnk")
  wmsi=$("$wine" winepath -w "$msi_file" 2>/dev/null | tr -d '\r')
  older=$("$wine" winepath -w "$out/older.msi" 2>/dev/null | tr -d '\r')
  "$wine" msiexec /i "$older" /qn || { echo "FAIL: msiexec /i of an older version failed"; return 1; }
  "$wine" msiexec /i "$wmsi" /qn || { echo "FAIL: msiexec /i failed"; return 1; }
  local entries
  entries=$("$wine" reg query "$uninstall" /s 2>/dev/null | tr -d '\r' | grep -c 'DisplayName.*Varnsight' || true)
  [ "$entries" = 1 ] || { echo "FAIL: $entries uninstall entries for Varnsight after the upgrade"; return 1; }
  [ -e "${menus[0]}" ] || [ -e "${menus[1]}" ] || { echo "FAIL: no Start-menu shortcut"; return 1; }
  local answer
  answer=$("$wine" 'C:\Program Files\Varnsight\varnsight.exe' --version 2>/dev/null) || true
  [ "$answer" = "varnsight $version" ] || { echo "FAIL: installed varnsight.exe --version said \"$answer\""; return 1; }
  "$wine" msiexec /x "$wmsi" /qn || { echo "FAIL: msiexec /x failed"; return 1; }
  [ ! -e "$installed/varnsight.exe" ] || { echo "FAIL: the uninstall left $installed/varnsight.exe"; return 1; }
  [ ! -e "${menus[0]}" ] && [ ! -e "${menus[1]}" ] || { echo "FAIL: the uninstall left the Start-menu shortcut"; return 1; }
  if "$wine" reg query "$uninstall" /s 2>/dev/null | grep -q 'DisplayName.*Varnsight'; then
    echo "FAIL: the uninstall left its entry"
    return 1
  fi
  return 0
}
MSI_VERSION=0.9.0 MSI_OUTPUT="$out/older.msi" "$root/tools/package-windows.sh" >/dev/null
msi_check || failed=1
echo "installer checked in $((SECONDS - start)) s"

echo "test-windows.sh took $((SECONDS - start)) s"
[ "$failed" = 0 ] || exit 1
# The dumps are hundreds of megabytes; kept only when they differ.
rm -f "$out"/dump.*.jsonl
echo "Windows build: tests, corpus comparison, window and installer passed"
