#!/usr/bin/env bash
# Takes one screenshot per view of the real window, driven with the mouse and keyboard the way an
# operator would, so that what the window shows can be looked at after a change:
#
#   scripts/screenshots.sh [OUT_DIR] [--update-readme-shot]
#
# OUT_DIR (default build/screenshots) receives NN-view.png files. With --update-readme-shot the
# archive view with a loaded cycle and every filter ticked also becomes docs/screenshot.png; without
# it the repository is left as it was.
#
# The program runs on a fresh program folder in a temporary directory (the demo archive, the shipped
# settings), never on build/zunel/, so the user's settings and archive are not touched and every run
# starts from the same state. It runs under its own Xvfb without a window manager: the main window
# sits at 0,0 without a frame at its own size, 1117 x 830, and the click positions below were measured
# on that window. The live view talks to the Modbus test peer over a socat pty pair.
set -euo pipefail

usage() {
  sed -n '2,9s/^# \{0,1\}//p' "$0"
}

out_dir=""
update_readme_shot=false
for arg in "$@"; do
  case "$arg" in
    --update-readme-shot) update_readme_shot=true ;;
    -h | --help) usage; exit 0 ;;
    -*) echo "screenshots: unknown option $arg" >&2; usage >&2; exit 2 ;;
    *)
      if [ -n "$out_dir" ]; then
        echo "screenshots: only one output folder, got '$out_dir' and '$arg'" >&2
        exit 2
      fi
      out_dir=$arg ;;
  esac
done

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# A relative OUT_DIR means relative to where the script was started, as a user would expect.
out_dir=${out_dir:-$repo/build/screenshots}
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)
cd "$repo"

die() {
  echo "screenshots: $*" >&2
  exit 1
}

missing=()
for tool in cmake ninja Xvfb xdotool import identify socat; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  die "missing: ${missing[*]}; scripts/install-deps.sh installs them"
fi

# --- build and program folder -------------------------------------------------------------------

export CCACHE_BASEDIR="$repo" CCACHE_NOHASHDIR=1
if [ ! -f build/default/CMakeCache.txt ]; then
  cmake --preset default >/dev/null
fi
cmake --build --preset default --target zunel zunel-cli zunel-gen zunel-sim

work=$(mktemp -d "${TMPDIR:-/tmp}/zunel-screenshots.XXXXXX")
xvfb_pid="" zunel_pid="" socat_pid="" peer_pid=""

# True while the process runs; one that has ended but is not yet reaped by `wait` does not count.
running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Ends one of the processes started here: politely first, and for good if it has not gone within 3 s.
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 15); do
    running "$pid" || break
    sleep 0.2
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  local status=$?
  trap - EXIT INT TERM
  stop "$zunel_pid"
  stop "$peer_pid"
  stop "$socat_pid"
  stop "$xvfb_pid"
  if [ "$status" -ne 0 ] && [ -f "$work/zunel.log" ] && [ -s "$work/zunel.log" ]; then
    echo "screenshots: the program's output:" >&2
    sed 's/^/  /' "$work/zunel.log" >&2
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'echo "screenshots: interrupted" >&2; exit 130' INT
trap 'echo "screenshots: stopped" >&2; exit 143' TERM

program="$work/program"
./scripts/layout-program-folder.sh build/default "$program" >/dev/null
# An alarm for a link without readings for two seconds, so that the pulled link below shows it.
printf 'alarm_no_reading_s=2\n' >"$program/Connection.ini"

# --- the display ---------------------------------------------------------------------------------

# Xvfb picks a free display itself and reports it, so two runs (or another developer's Xvfb) never
# fight over a number. The screen is large enough for the biggest window size shot below.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 50); do
  [ -s "$work/display" ] && break
  running "$xvfb_pid" || die "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || die "Xvfb did not report a display"
display=$(tr -d '[:space:]' <"$work/display")
export DISPLAY=":$display"
# Qt wants its runtime folder private to the user; as root none is set up for us.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# --- the oven: zunel-sim on a socat pty pair ---------------------------------------------------

# Ten times faster than a real oven, so the curves rise visibly within the few seconds shot here.
port="$work/port"
start_oven() {
  rm -f "$port" "$work/peer"
  socat -d -d "pty,raw,echo=0,link=$work/peer" "pty,raw,echo=0,link=$port" 2>"$work/socat.log" &
  socat_pid=$!
  for _ in $(seq 1 50); do
    [ -e "$port" ] && [ -e "$work/peer" ] && break
    running "$socat_pid" || die "socat did not start: $(cat "$work/socat.log")"
    sleep 0.1
  done
  [ -e "$port" ] || die "socat made no pty pair"
  build/default/app/zunel-sim "$work/peer" --speed 10 >"$work/peer.log" 2>&1 &
  peer_pid=$!
  for _ in $(seq 1 100); do
    grep -q '^ready$' "$work/peer.log" 2>/dev/null && break
    running "$peer_pid" || die "zunel-sim did not start: $(cat "$work/peer.log")"
    sleep 0.1
  done
  grep -q '^ready$' "$work/peer.log" || die "zunel-sim did not get ready"
}
# The link pulled out, as an adapter unplugged.
stop_oven() {
  stop "$peer_pid"
  stop "$socat_pid"
}
start_oven

# --- helpers for driving the window --------------------------------------------------------------

title="MOVEK Zunel"
main_window=""

# xdotool, bounded: a call that waits for something that never comes would otherwise hold the run
# (and its clean-up) forever.
xdo() {
  timeout 15 xdotool "$@" || die "xdotool $* failed or did not finish"
}

alive() {
  running "$zunel_pid" || die "the program ended unexpectedly"
}

# Visible top-level windows titled exactly like the program: the main window and its message boxes.
program_windows() {
  xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null || true
}

# Message boxes carry the program's name as their title; anything of that title but the main window.
message_boxes() {
  local w
  for w in $(program_windows); do
    [ "$w" = "$main_window" ] || echo "$w"
  done
}

# Waits until the screen stops changing (two equal captures in a row), at most about 5 s. Loading
# runs on the window's thread, so callers wait a moment first: a frozen window also looks still.
settle() {
  local previous="" current
  for _ in $(seq 1 20); do
    sleep 0.25
    current=$(import -window root rgb:- 2>/dev/null | md5sum)
    [ "$current" = "$previous" ] && return 0
    previous=$current
  done
}

click() {
  alive
  # No --sync: it waits for the pointer to move, which it never does when it is already there.
  xdo mousemove "$1" "$2"
  sleep 0.1
  xdo click 1
}

# Writes the main window's area of the screen (dialogs over it included) as OUT_DIR/NAME.png.
shots=()
last_signature=""
shot() {
  local name=$1 x y w h
  alive
  settle
  eval "$(xdo getwindowgeometry --shell "$main_window")"
  x=$X y=$Y w=$WIDTH h=$HEIGHT
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out_dir/$name.png"
  # Every step changes something on screen; a picture equal to the one before means the click
  # most likely missed (a control moved), so say so rather than leave it to be found by eye.
  local signature
  signature=$(identify -format '%#' "$out_dir/$name.png")
  if [ "$signature" = "$last_signature" ]; then
    echo "screenshots: warning: $name.png shows the same as the view before it" >&2
  fi
  last_signature=$signature
  shots+=("$out_dir/$name.png")
  # A message box stops every click meant for the window: it is in the picture, so it is closed
  # and the run goes on.
  local box
  for box in $(message_boxes); do
    echo "screenshots: $name.png shows a message box; closing it" >&2
    timeout 15 xdotool windowfocus --sync "$box" key Return || true
    sleep 0.5
  done
}

# --- start the program ---------------------------------------------------------------------------

rm -f "$out_dir"/[0-9][0-9]-*.png
"$program/zunel" >"$work/zunel.log" 2>&1 &
zunel_pid=$!

# At start the window opens the default serial port; where there is none it says so in a box
# before the main window shows. Such boxes are confirmed until the main window is up.
for _ in $(seq 1 150); do
  alive
  for w in $(program_windows); do
    # A box may close between the search and this look: then there is nothing to do for it.
    geometry=$(timeout 15 xdotool getwindowgeometry --shell "$w" 2>/dev/null) || continue
    eval "$geometry"
    if [ "$WIDTH" -ge 800 ]; then
      main_window=$w
    else
      timeout 15 xdotool windowfocus --sync "$w" key Return 2>/dev/null || true
    fi
  done
  [ -n "$main_window" ] && break
  sleep 0.2
done
[ -n "$main_window" ] || die "the window did not appear within 30 s"
xdo windowsize "$main_window" 1117 830
xdo windowmove "$main_window" 0 0
sleep 0.5
shot 01-start

# --- the archive ---------------------------------------------------------------------------------

# The oven drop-down (ComboPiec): open it and type the start of the name, which selects that entry
# in the open list whatever the list's order; Return takes it.
click 78 122
sleep 0.5
shot 02-oven-drop-down
xdo type --delay 50 piec02
xdo key Return
sleep 1.5
shot 03-oven-chosen

# The first cycle of the list (ListBox1).
click 100 240
sleep 1.5
shot 04-cycle-loaded

# The statistics pages of the top tab row.
click 120 13
shot 05-tab-parametry-wejsciowe
click 270 13
shot 06-tab-dynamika-i-spalanie
click 393 13
shot 07-tab-temperatura
click 22 13

# "Zaznacz wsz." ticks every filter: the full picture of the cycle.
click 897 695
sleep 1
shot 08-all-filters
readme_shot="$out_dir/08-all-filters.png"

# Zoom: "+" three times, then the mouse wheel over the chart (button 4 is the wheel up).
for _ in 1 2 3; do
  click 948 787
  sleep 0.3
done
shot 09-zoom-plus
xdo mousemove 500 400
for _ in 1 2 3; do
  xdo click 4
  sleep 0.3
done
shot 10-zoom-wheel
# "X" back to the whole cycle before resizing.
click 1030 787
sleep 0.5

# Window sizes other than the start size.
xdo windowsize "$main_window" 1000 700
sleep 1
shot 11-resized-1000x700
xdo windowsize "$main_window" 1400 880
sleep 1
shot 12-resized-1400x880
xdo windowsize "$main_window" 1117 830
sleep 1

# "Trendy": on first show the page brings the cycle index in line with the files (a progress bar),
# then "Pokaż trend" draws the ticked oven's cycles with their limits and key.
click 451 125
sleep 6
shot 12a-trendy
click 344 270
sleep 3
shot 12b-trend-shown
click 207 125
sleep 0.5

# --- live monitoring -----------------------------------------------------------------------------

# "Vectrano Connect", then "CureIndex": the Cure Index settings panel.
click 565 13
click 305 65
sleep 0.5
shot 13-cure-index-settings
# Its OK button closes it; Esc as well, for a panel that has moved.
click 488 306
xdo key Escape
sleep 0.3

# The gear button opens the connection settings; the port is free text and the dialog has it
# focused first, so select it, type the test peer's pty and confirm with Return.
click 134 65
dialog=""
for _ in $(seq 1 50); do
  dialog=$(xdotool search --onlyvisible --name "Modbus" 2>/dev/null | head -1 || true)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || die "the connection settings dialog did not open"
xdo windowfocus --sync "$dialog"
xdo key ctrl+a
xdo type --delay 20 "$port"
shot 14-connection-settings
xdo windowfocus --sync "$dialog" key Return
sleep 0.5
if xdotool search --onlyvisible --name "Modbus" >/dev/null 2>&1; then
  die "the connection settings dialog did not close on Return"
fi

# "Connect": the live view; a few readings come in once a second.
click 48 65
sleep 8
shot 15-live

# The link pulled out: the status bar says it is being reopened and the lost-link alarm's banner
# shows; back in, the readings go on after a gap in the curves, the banner stays until acknowledged. Then the link counter, the tooltip of Connect.
stop_oven
sleep 3.5
shot 15a-live-link-lost
start_oven
sleep 8
shot 15b-live-link-back
# The pointer still rests on Connect from its click: move off and back, so that it hovers anew.
xdo mousemove 300 300
sleep 0.3
xdo mousemove 48 65
sleep 2
shot 15c-live-link-counter
xdo mousemove 600 500

# The chamber page "Piec" of the live view (the channel list is narrower there than the cycle list,
# so the page tabs sit further left than in the archive view).
click 377 125
sleep 1.5
shot 16-live-chamber-piec

# --- results -------------------------------------------------------------------------------------

if $update_readme_shot; then
  cp "$readme_shot" "$repo/docs/screenshot.png"
  echo "docs/screenshot.png updated from $(basename "$readme_shot")"
fi
printf '%s\n' "${shots[@]}"
