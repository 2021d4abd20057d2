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
exec xvfb-run -a -s "-screen 0 1080x1920x24" "$@"
