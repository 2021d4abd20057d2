#!/bin/sh
# Runs a program that needs a display: as it is where there is one, else in a virtual
# phone-sized screen, so the render tests run the same on a desktop and on CI.
#
# Under the address sanitizer, leak reports are turned off here only: the GL driver and the
# display libraries keep allocations until the process exits, which is theirs, not ours. Use
# after free and overflows are still caught.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
if [ -n "$DISPLAY" ]; then
  exec "$@"
fi
# The server picks its own free display number and tells it through a file (-displayfd):
# several of these starting at once (ctest -j) cannot pick the same one, as xvfb-run -a can.
# -noreset: by default the server resets when its last client leaves, and a program that opens
# a second window right after closing one would find no display during the reset.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
server=$!
tries=0
while [ ! -s "$number_file" ] && [ $tries -lt 200 ] && kill -0 "$server" 2>/dev/null; do
  sleep 0.05
  tries=$((tries + 1))
done
if [ ! -s "$number_file" ]; then
  echo "run_with_display.sh: the virtual display did not start" >&2
  kill "$server" 2>/dev/null
  rm -f "$number_file"
  exit 1
fi
DISPLAY=":$(cat "$number_file")"
export DISPLAY
rm -f "$number_file"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
