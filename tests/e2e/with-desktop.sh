#!/usr/bin/env bash
# Runs a command on a private X desktop and stops everything it started:
#   with-desktop.sh [--tray] [--a11y] [--wm|--no-wm] -- COMMAND [ARGS...]
# Starts Xvfb on a free display (1024x768x24), openbox (unless --no-wm),
# tint2 with a system tray (--tray), and a session D-Bus with the
# accessibility bus switched on (--a11y). The command sees DISPLAY and
# DBUS_SESSION_BUS_ADDRESS. Exits with the command's status, or 77 (skip)
# when Xvfb is not installed.
set -uo pipefail

tray=0 a11y=0 wm=1
while (($#)); do
  case "$1" in
    --tray) tray=1 ;;
    --a11y) a11y=1 ;;
    --wm) wm=1 ;;
    --no-wm) wm=0 ;;
    --) shift; break ;;
    *) echo "with-desktop.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
(($#)) || { echo "with-desktop.sh: no command" >&2; exit 2; }

if ! command -v Xvfb >/dev/null; then
  echo "with-desktop.sh: Xvfb is not installed; skipping" >&2
  exit 77
fi

pids=()
workdir=$(mktemp -d /tmp/quorvane-desktop-XXXXXX)
cleanup() {
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null
  done
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and writes its number to fd 3, so two
# desktops started at the same moment never share one server. -noreset: the
# server keeps running when its last client disconnects (between two tests).
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -dpi 96 3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  [ -s "$workdir/display" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.025
done
[ -s "$workdir/display" ] || { echo "with-desktop.sh: Xvfb did not start" >&2; cat "$workdir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$workdir/display")"
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
xdpyinfo >/dev/null 2>&1 || { echo "with-desktop.sh: Xvfb did not start" >&2; cat "$workdir/xvfb.log" >&2; exit 1; }

# The session bus (and through it the accessibility bus).
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
export DBUS_SESSION_BUS_ADDRESS
if ((a11y)); then
  export NO_AT_BRIDGE=0 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 GTK_MODULES=gail:atk-bridge
  dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null 2>&1
fi

if ((wm)); then
  openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
  pids+=($!)
fi

if ((tray)); then
  cat >"$workdir/tint2rc" <<'TINT'
panel_items = S
panel_size = 100% 30
panel_position = bottom center horizontal
panel_layer = top
panel_dock = 0
wm_menu = 0
systray_padding = 2 2 4
systray_icon_size = 24
TINT
  tint2 -c "$workdir/tint2rc" >"$workdir/tint2.log" 2>&1 &
  pids+=($!)
fi

# Give the window manager and panel a moment to take their places.
if ((wm || tray)); then
  for _ in $(seq 200); do
    if ((wm)) && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then sleep 0.05; continue; fi
    if ((tray)) && ! xdotool search --classname tint2 >/dev/null 2>&1; then sleep 0.05; continue; fi
    break
  done
  sleep 0.2
fi

"$@"
status=$?
exit $status
