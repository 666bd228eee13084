#!/usr/bin/env bash
# Runs a programmer under a real X server (Xvfb) with a window manager
# (openbox) and checks the captions as the window manager sees them: the
# main window's and the first message box's must be exactly the program's
# own texts, and so must a second copy's "The program is already running".
#
#   window_titles.sh PROGRAM APP MAIN_CAPTION FIRST_BOX_CAPTION SECOND_COPY_CAPTION
#
# APP is the program's settings name (Ql4100t, Ql4100P). The program runs
# against no radio (COM1 mapped to a missing device) in private settings and
# runtime folders. Every wait has a deadline; exits 77 (skipped) when Xvfb,
# openbox or xdotool is missing.
set -uo pipefail

program="$(realpath "$1")" app="$2" main_caption="$3" first_caption="$4" second_caption="$5"

for tool in Xvfb openbox xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done

work="$(mktemp -d -t ql41titles.XXXXXX)"
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# until SECONDS_ COMMAND...: retries COMMAND every 0.1 s until it succeeds or
# the deadline passes.
until_ok() {
  local deadline=$((SECONDS + $1))
  shift
  while ! "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
display_written() { grep -qs '^[0-9][0-9]*$' "$work/display"; }
until_ok 15 display_written || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it answers for the desktops.
until_ok 15 timeout 5 xdotool get_desktop >/dev/null 2>&1 || fail "openbox did not start"

mkdir -p "$work/config/Zyn" "$work/run"
chmod 700 "$work/run"
cat >"$work/config/Zyn/$app.ini" <<INI
[Port]
ComPort=1

[PortMap]
COM1=$work/no-radio
INI

# Started with & so that $! is the program itself.
run_program() {
  cd "$work" || exit 1
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb \
    exec "$program" >>"$work/program.log" 2>&1
}

# names PID: the captions of PID's visible windows, one a line, sorted.
names() {
  local id
  for id in $(timeout 5 xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    timeout 5 xdotool getwindowname "$id"
  done | sort
}
has_windows() { [ "$(names "$1" | wc -l)" -ge "$2" ]; }

run_program &
first=$!
pids+=($first)
# The main window and, over it, the message that the port cannot be opened.
until_ok 30 has_windows "$first" 2 || fail "the main window and its first message did not appear: $(names "$first")"
expected="$(printf '%s\n%s\n' "$main_caption" "$first_caption" | sort)"
seen="$(names "$first")"
[ "$seen" = "$expected" ] || fail "captions are
$seen
instead of
$expected"
echo "main window and first message: $(echo "$seen" | tr '\n' '|')"

# A second copy says that the program is already running, and ends once the
# message is answered.
run_program &
second=$!
pids+=($second)
until_ok 30 has_windows "$second" 1 || fail "the second copy showed no message"
seen="$(names "$second")"
[ "$seen" = "$second_caption" ] || fail "the second copy's caption is '$seen' instead of '$second_caption'"
echo "second copy: $seen"
box="$(timeout 5 xdotool search --onlyvisible --pid "$second" | head -n 1)"
timeout 5 xdotool windowactivate --sync "$box" >/dev/null 2>&1
timeout 5 xdotool key --clearmodifiers Return
gone() { ! kill -0 "$second" 2>/dev/null; }
until_ok 15 gone || fail "the second copy did not end after its message"
wait "$second"
status=$?
[ "$status" -eq 0 ] || fail "the second copy ended with $status"
echo "PASS"
