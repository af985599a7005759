#!/usr/bin/env bash
# Runs a command in a virtual X server of its own: run_in_virtual_display.sh
# COMMAND [ARGS...]. Xvfb picks a free display itself (-displayfd); choosing
# the number before it starts, as xvfb-run -a does, lets tests started
# together take the same one, and some of them then cannot connect.
set -euo pipefail

dir=$(mktemp -d -t orvane-display.XXXXXX)
xvfb=
clean_up() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap clean_up EXIT

# The cookie is written before the server starts, for whatever display it
# takes (an entry of any address and display), so no client gets in unasked
# in between.
touch "$dir/Xauthority"
name=$(printf MIT-MAGIC-COOKIE-1 | od -An -tx1 | tr -d ' \n')
export XAUTHORITY="$dir/Xauthority"
echo "ffff 0000  0000  0012 $name 0010 $(mcookie)" | xauth -q nmerge -

mkfifo "$dir/display"
# Without -noreset the server resets as its last client leaves, and a client
# connecting meanwhile (an application starting beside a polling xprop) is
# turned away.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -auth "$XAUTHORITY" 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
number=
read -r number <"$dir/display" || true
if [ -z "$number" ]; then
  cat "$dir/log" >&2
  echo "run_in_virtual_display: Xvfb did not start" >&2
  exit 1
fi

# The sanitizer build's display tests run without symbolising (LeakSanitizer
# would read every module's debug information at each exit to match its
# suppressions); the reports that reach the output are named on the way.
# The system's Python without its site packages starts in a twentieth of a
# CPU-second; a version manager's shim first on PATH takes a few times that.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3 || true)
set +e
if [ -n "$python" ] && command -v addr2line >/dev/null; then
  # A group, so that the filter is this shell's child and can be waited for.
  { DISPLAY=":$number" "$@"; } 2> >(exec "$python" -I -S "$(dirname "$0")/symbolize_sanitizer_frames.py" >&2)
  status=$?
  wait $!
else
  DISPLAY=":$number" "$@"
  status=$?
fi
set -e
exit "$status"
