#!/usr/bin/env bash
# What only a window manager shows: the progress dialog's window type and
# actions, minimising and restoring the main window during a run, Escape
# cancelling it, the window closing from its menu with the session saved, and
# the window's own close button during a run (the dialog is modal) stopping the
# run and closing the window.
# Runs the program under Xvfb with openbox; exits 77 (skipped) when those or
# the replay corpus are missing.
#
#   window_manager_check.sh PATH-TO-varnsight CORPUS-REPLAYS-FOLDER
set -uo pipefail
program=$(realpath "$1")
corpus=$(realpath "$2" 2>/dev/null || echo "$2")
for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -d "$corpus" ] || { echo "SKIP: no corpus at $corpus"; exit 77; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A run long enough to act on: the corpus forty times over for every two
# cores (the window checks with one job per core), as hard links where the
# file system allows, copies otherwise.
copies=$((40 * ($(nproc) + 1) / 2))
for i in $(seq 1 "$copies"); do
  mkdir -p "$work/replays/set$i"
  cp -al "$corpus/." "$work/replays/set$i/" 2>/dev/null || cp -a "$corpus/." "$work/replays/set$i/"
done

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$work/run"
main=""
program_pid=""
start_program() {
  (cd "$work/run" && XDG_CONFIG_HOME="$work/config" exec "$program" "$work/replays") >>"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
  main=""
  for _ in $(seq 1 100); do
    main=$(xdotool search --onlyvisible --name "^Varnsight by Orlenfast" | head -1)
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || { fail "the main window did not appear"; exit "$failures"; }
  sleep 1
}
# "Start search": the button at the bottom of the folder pane.
dialog=""
start_search() {
  local top left height
  top=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')
  left=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
  height=$(xwininfo -id "$main" | sed -n 's/.*Height: *//p')
  xdotool mousemove $((left + 200)) $((top + height - 36)) click 1
  dialog=""
  for _ in $(seq 1 100); do
    dialog=$(xdotool search --onlyvisible --name "^Varnsight Status$" | head -1)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || { fail "Start search showed no progress dialog"; exit "$failures"; }
  sleep 1
}
start_program
state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
mapped() { xwininfo -id "$1" | sed -n 's/.*Map State: //p'; }

start_search

actions=$(xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS)
grep -q _NET_WM_ACTION_MAXIMIZE <<<"$actions" && fail "the progress dialog can be maximised: $actions"
grep -q _NET_WM_STATE_MODAL <<<"$(xprop -id "$dialog" _NET_WM_STATE)" || fail "the progress dialog is not modal"
[ "$(xprop -id "$dialog" WM_TRANSIENT_FOR | sed -n 's/.*# //p')" = "$(printf '0x%x' "$main")" ] \
  || fail "the progress dialog does not belong to the main window"

xdotool windowminimize "$main"
sleep 1
[ "$(state "$main")" = Iconic ] || fail "main window not minimised"
[ "$(state "$dialog")" = Iconic ] || fail "minimising the main window left the dialog up: $(state "$dialog")"
xdotool windowactivate "$main"
sleep 1
[ "$(state "$main")" = Normal ] || fail "main window not restored"
[ "$(state "$dialog")" = Normal ] || fail "restoring the main window left the dialog down: $(state "$dialog")"
[ "$(mapped "$dialog")" = IsViewable ] || fail "the dialog is not shown after the restore"

# Escape cancels: the dialog goes and the status bar says so (seen in the
# screenshot below); the program is still there.
xdotool windowactivate --sync "$dialog"
xdotool key Escape
for _ in $(seq 1 100); do [ "$(mapped "$dialog")" = IsUnMapped ] && break; sleep 0.1; done
[ "$(mapped "$dialog")" = IsUnMapped ] || fail "Escape did not end the run"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended on Escape"
[ -n "${SCREENSHOT_DIR:-}" ] && command -v import >/dev/null && import -window root "$SCREENSHOT_DIR/window-manager-cancelled.png"

# File > Exit ends the program and keeps the ticked folder for the next start.
xdotool windowactivate --sync "$main"
sleep 0.5
xdotool key alt+f
sleep 0.5
xdotool key x
for _ in $(seq 1 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then
  fail "File > Exit did not end the program"
else
  wait "$program_pid" || fail "the program exited with $?"
  grep -q "$work/replays/" "$work/config/Varnsight/Varnsight.conf" 2>/dev/null || fail "the ticked folder was not kept"
fi

# Again, and the main window's close button in its title bar during a run: the
# window manager asks the window to close while the modal dialog is up; the run
# stops and the program ends, long before the run would have.
start_program
start_search
[ -n "${SCREENSHOT_DIR:-}" ] && command -v import >/dev/null && import -window root "$SCREENSHOT_DIR/window-manager-before-close.png"
read -r frame_left frame_right frame_top _ <<<"$(xprop -id "$main" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')"
top=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')
left=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
width=$(xwininfo -id "$main" | sed -n 's/.*Width: *//p')
# The theme's close button: the last one on the right of the title bar.
xdotool mousemove $((left + width + frame_right - 4 - frame_top / 2)) $((top - frame_top / 2)) click 1
for _ in $(seq 1 150); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
[ -n "${SCREENSHOT_DIR:-}" ] && command -v import >/dev/null && import -window root "$SCREENSHOT_DIR/window-manager-after-close.png"
if kill -0 "$program_pid" 2>/dev/null; then
  fail "the close button during a run did not end the program"
else
  wait "$program_pid" || fail "the program closed during a run exited with $?"
fi

[ "$failures" = 0 ] && echo "window manager check: all passed"
exit "$failures"
