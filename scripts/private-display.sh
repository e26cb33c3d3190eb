# Sourced by the scripts that need an X display of their own.
#
# start_private_display DIR: starts Xvfb on a free display with the openbox window manager,
# their logs in DIR; exports DISPLAY, a session bus address where no bus answers (and
# XDG_RUNTIME_DIR when unset) and sets private_xvfb and
# private_wm to their process ids. Both get sessions of their own, so that Ctrl-C reaches only
# the program they host, which can then end cleanly while its display is still there.
# stop_private_display: ends them again.

start_private_display() {
  local runtime=$1 number
  # Xvfb picks a free display and writes its number to the file once it accepts clients.
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>"$runtime/display" \
    >"$runtime/xvfb.log" 2>&1 &
  private_xvfb=$!
  for _ in $(seq 100); do
    [[ -s $runtime/display ]] && break
    kill -0 "$private_xvfb" 2>/dev/null || break
    sleep 0.1
  done
  number=$(tr -d '[:space:]' <"$runtime/display")
  if [[ -z $number ]]; then
    echo "Xvfb did not start (see $runtime/xvfb.log)" >&2
    return 1
  fi
  export DISPLAY=":$number"
  # No desktop, so no session bus: none of the user's reached, and none that libdbus would
  # start through this display (dbus-x11) and keep under the home.
  export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session-bus
  if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    export XDG_RUNTIME_DIR="$runtime/xdg"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
  fi
  # A home of its own: openbox reads its configuration there and must not touch the user's.
  HOME="$runtime" setsid openbox --sm-disable >"$runtime/openbox.log" 2>&1 &
  private_wm=$!
}

stop_private_display() {
  [[ -n ${private_wm:-} ]] && kill "$private_wm" 2>/dev/null
  [[ -n ${private_xvfb:-} ]] && kill "$private_xvfb" 2>/dev/null
  private_wm='' private_xvfb=''
  return 0
}
