# Sourced by the scripts: the project's own Wine prefix, the Japanese locale, a virtual X display and one
# persistent wineserver, so that each Wine program starts in a fraction of a second.
# What a script starts here (the X server, the wineserver) it stops when it ends, unless MIRUNOA_KEEP_RIG=1;
# in an interactive shell they stay until mirunoa_stop.
_mirunoa_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# MIRUNOA_WINEPREFIX gives a separate prefix (and so a separate set of windows) to a second rig on one checkout.
export WINEPREFIX="${MIRUNOA_WINEPREFIX:-$_mirunoa_root/build/wine}"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8

# The X servers (pids) and the prefixes whose wineserver this shell started.
_mirunoa_started_displays=${_mirunoa_started_displays:-}
_mirunoa_started_servers=${_mirunoa_started_servers:-}

# The display this prefix's rig started, kept in the prefix: its number and the X server's pid.
_mirunoa_display_mark() { printf '%s/.mirunoa-display' "$WINEPREFIX"; }

mirunoa_start_display() {
  # Keeps the caller's display when it answers.
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  # Then the one started for this prefix earlier, while that X server still runs.
  local n pid mark; mark=$(_mirunoa_display_mark)
  if read -r n pid 2>/dev/null <"$mark" && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] &&
    DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
    export DISPLAY=":$n"
    return 0
  fi
  # Otherwise a new Xvfb on a display that no server holds: Xvfb takes the first free number itself and writes
  # it once it accepts clients. Nothing of another server is touched.
  local out; out=$(mktemp -d)
  setsid bash -c 'echo $$ >"$1/pid"; exec Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$1/display"' \
    xvfb "$out" "${MIRUNOA_SCREEN:-1280x1024x24}" >/dev/null 2>&1 </dev/null &
  n=""
  for _ in $(seq 100); do
    n=$(cat "$out/display" 2>/dev/null || true)
    n=${n//[^0-9]/}
    [ -n "$n" ] && break
    sleep 0.05
  done
  pid=$(cat "$out/pid" 2>/dev/null || true)
  rm -rf "$out"
  if [ -z "$n" ]; then
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    echo "wine-env: Xvfb did not start" >&2
    return 1
  fi
  mkdir -p "$WINEPREFIX"
  echo "$n $pid" >"$mark"
  _mirunoa_started_displays+=" $pid"
  export DISPLAY=":$n"
}

# The server's socket for this prefix: present while its wineserver runs.
mirunoa_wineserver_socket() {
  local dev ino
  read -r dev ino < <(stat -c '%D %i' "$WINEPREFIX" 2>/dev/null || echo '0 0')
  { compgen -G "${TMPDIR:-/tmp}/*wine*/server-$dev-$(printf %x "$ino")/socket" || true; } | head -n 1
}

# A persistent server, and the prefix's services started with no pipe attached: a service that inherited a
# test's stdout would hold it open for ever.
# With a display, the desktop is kept too. Wine's desktop process (explorer.exe /desktop) is started by the first
# program that needs it, inherits that program's pipes, and ends about a second after the last program on the
# desktop: a test runner would wait that second after every test. So a program that waits for ever on an input
# nobody writes stays on the desktop, and the desktop is started from here, with no pipe.
mirunoa_start_wineserver() {
  local socket; socket=$(mirunoa_wineserver_socket)
  [ -n "$socket" ] && [ -S "$socket" ] && return 0
  wineserver -p >/dev/null 2>&1 </dev/null || true
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
  _mirunoa_started_servers+=" $WINEPREFIX"
  [ -n "${DISPLAY:-}" ] || return 0
  local input="$WINEPREFIX/.mirunoa-desktop-input"
  rm -f "$input"
  mkfifo "$input"
  (setsid wine cmd <>"$input" >/dev/null 2>&1 &)
  wine rundll32 user32.dll,GetDesktopWindow >/dev/null 2>&1 </dev/null || true
  rm -f "$input"
}

# Stops the wineservers and X servers this shell started.
mirunoa_stop() {
  local prefix pid
  for prefix in $_mirunoa_started_servers; do WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true; done
  for pid in $_mirunoa_started_displays; do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] && kill "$pid" 2>/dev/null
  done
  _mirunoa_started_servers=""
  _mirunoa_started_displays=""
}

# A copy of the prefix `from` in `to`, made again from scratch. The system's DLLs (nine tenths of a prefix, and
# never written) are hard links to the same files; the registry, the user's folders and the rest are copies.
mirunoa_clone_prefix() {
  local from=$1 to=$2 shared=(drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs)
  rm -rf "$to"
  mkdir -p "$to"
  (cd "$from" && tar --exclude=./wineserver --exclude=./.mirunoa-display "${shared[@]/#/--exclude=./}" -cf - .) |
    (cd "$to" && tar -xf -)
  local folder
  for folder in "${shared[@]}"; do cp -al "$from/$folder" "$to/$folder"; done
}

# `count` workers for a parallel ctest run in the folder `pool`: copies of the prefix `from` (w0, w1...), each
# with its own X display, wineserver and desktop, so that no test sees another's windows, single-instance mark,
# registry or Startup folder; and pool/resources.json, which lists them as the resources ctest hands out.
# scripts/wine-run runs a test in the worker ctest gives it (MIRUNOA_WORKERS names the pool). With a client folder
# as `registered`, each worker first holds that client's uninstall entry, as after scripts/run's demo.
mirunoa_start_workers() {
  local from pool count=$3 registered=${4:-} i n pid
  from=$(realpath -m "$1")
  pool=$(realpath -m "$2")
  rm -rf "$pool"
  mkdir -p "$pool"
  for ((i = 0; i < count; i++)); do
    (
      mirunoa_clone_prefix "$from" "$pool/w$i"
      export WINEPREFIX="$pool/w$i"
      unset DISPLAY
      mirunoa_start_display && mirunoa_start_wineserver || exit 1
      [ -z "$registered" ] || mirunoa_register_client "$registered"
    ) &
  done
  wait
  local ids=()
  for ((i = 0; i < count; i++)); do
    _mirunoa_started_servers+=" $pool/w$i"
    read -r n pid 2>/dev/null <"$pool/w$i/.mirunoa-display" && _mirunoa_started_displays+=" $pid"
    ids+=("{\"id\": \"w$i\", \"slots\": 1}")
  done
  local IFS=,
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"wine": [%s]}]}\n' "${ids[*]}" >"$pool/resources.json"
}

# The client in `folder` registered as installed, in both registry views, as scripts/run's demo does.
mirunoa_register_client() {
  local folder view; folder=$(winepath -w "$1")
  for view in /reg:64 /reg:32; do
    wine reg add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\MjTonpu' /v UninstallString \
      /t REG_SZ /d "$folder\\Setup.exe" $view /f >/dev/null 2>&1 </dev/null
  done
}

case $- in
  *i*) ;;
  *) [ "${MIRUNOA_KEEP_RIG:-0}" = 1 ] || trap mirunoa_stop EXIT ;;
esac
