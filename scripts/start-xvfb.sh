# Sourced by the scripts that run a program under a virtual X display.
#
#   start_xvfb FIRST LAST LOG
#
# Starts Xvfb (1600x1000, 24 bits) on the first free display number from
# FIRST to LAST, its output in LOG, and sets `display` (":N") and `xvfb_pid`.
# A number that turns out to be taken makes Xvfb quit, and the next one is
# tried. Returns 1, with both empty, when none starts. Stopping the server
# that did start is left to the caller's clean-up.
start_xvfb() {
  local first=$1 last=$2 log=$3 number
  display=
  xvfb_pid=
  for number in $(seq "$first" "$last"); do
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
    Xvfb ":$number" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if [[ -e /tmp/.X11-unix/X$number ]] && DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1; then
        display=":$number"
        return 0
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  done
  return 1
}
