# Sourced by the scripts: the project's own Wine prefix, the Japanese locale, a virtual X display and one
# persistent wineserver, so that each Wine program starts in a fraction of a second.
_mirunoa_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# MIRUNOA_WINEPREFIX gives a separate prefix (and so a separate set of windows) to a second rig on one checkout.
export WINEPREFIX="${MIRUNOA_WINEPREFIX:-$_mirunoa_root/build/wine}"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8

mirunoa_start_display() {
  # Keeps the caller's display when it has one; otherwise one Xvfb per checkout, reused across calls.
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n=$(( 90 + $(printf '%s' "$WINEPREFIX" | cksum | cut -d' ' -f1) % 400 ))
  export DISPLAY=":$n"
  if ! xdpyinfo >/dev/null 2>&1; then
    rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
    (setsid Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &)
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  fi
}

# The server's socket for this prefix: present while its wineserver runs.
mirunoa_wineserver_socket() {
  local dev ino
  read -r dev ino < <(stat -c '%D %i' "$WINEPREFIX" 2>/dev/null || echo '0 0')
  { compgen -G "${TMPDIR:-/tmp}/*wine*/server-$dev-$(printf %x "$ino")/socket" || true; } | head -n 1
}

# A persistent server, and the prefix's services started with no pipe attached: a service that inherited a
# test's stdout would hold it open for ever.
mirunoa_start_wineserver() {
  local socket; socket=$(mirunoa_wineserver_socket)
  [ -n "$socket" ] && [ -S "$socket" ] && return 0
  wineserver -p >/dev/null 2>&1 </dev/null || true
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}
