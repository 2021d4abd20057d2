#!/bin/sh
# Runs a program that needs a display: as it is where there is one, else in a virtual
# phone-sized screen, so the render tests run the same on a desktop and on CI.
if [ -n "$DISPLAY" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1080x1920x24" "$@"
