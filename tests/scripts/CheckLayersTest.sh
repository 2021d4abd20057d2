#!/usr/bin/env bash
# The layer check on a small tree of its own: a clean tree passes, and each kind of include it
# exists to refuse fails it with a line naming the file and line of the include.
# Usage: CheckLayersTest.sh PATH/TO/check-layers
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# A tree that keeps every rule, with an include of each allowed kind.
clean() {
  rm -rf "${tree:?}"/*
  mkdir -p "$tree"/engine/{core,platform,routine,rx,serial,tween,render,ui,setup} "$tree"/game "$tree"/kits
  printf '#pragma once\n' >"$tree/engine/core/Object.h"
  printf '#include "engine/core/Object.h"\n' >"$tree/engine/platform/Screen.h"
  printf '#include "engine/core/Object.h"\n#include "engine/platform/Screen.h"\n' \
    >"$tree/engine/routine/Routine.h"
  printf '#include "engine/serial/Color.h"\n' >"$tree/engine/tween/Tween.h"
  printf '#pragma once\n' >"$tree/engine/serial/Color.h"
  printf '#include "engine/render/Mesh.h"\n#include "engine/tween/Tween.h"\n' \
    >"$tree/engine/ui/Image.cpp"
  printf '#pragma once\n' >"$tree/engine/render/Mesh.h"
  printf '#include "engine/ui/Image.h"\n#include "engine/core/Object.h"\n' \
    >"$tree/engine/setup/Standard.cpp"
  printf '#include "engine/ui/Image.h"\n#include <glm/glm.hpp>\n' >"$tree/game/Hud.cpp"
  printf '#include "engine/core/Object.h"\n' >"$tree/kits/Kit.cpp"
}

failures=0
# expect NAME FILE LINE WANTED: adds LINE to FILE (in a clean tree) and runs the check; WANTED
# empty means it passes, else it fails with a line holding WANTED.
expect() {
  local name=$1 file=$2 line=$3 wanted=$4
  clean
  if [ -n "$file" ]; then
    mkdir -p "$(dirname "$tree/$file")"
    printf '%s\n' "$line" >>"$tree/$file"
  fi
  local output status=0
  output=$("$check" "$tree" 2>&1) || status=$?
  if [ -z "$wanted" ]; then
    if [ $status -ne 0 ]; then
      echo "FAIL $name: expected a pass, got status $status: $output"
      failures=$((failures + 1))
    fi
  elif [ $status -eq 0 ] || ! grep -qF -- "$wanted" <<<"$output"; then
    echo "FAIL $name: expected a failure naming '$wanted', got status $status: $output"
    failures=$((failures + 1))
  fi
}

expect "a clean tree" "" "" ""
expect "core includes a folder above it" engine/core/Component.h \
  '#include "engine/routine/Routine.h"' \
  'engine/core/Component.h:1:#include "engine/routine/Routine.h"  (core/ sits below routine/'
expect "a lower row includes a higher one" engine/serial/Types.cpp \
  '#include "engine/render/Mesh.h"' 'engine/serial/Types.cpp:1:'
expect "a folder includes one right of it in its row" engine/routine/Routine.h \
  ' #  include "engine/rx/Subject.h"' 'engine/routine/Routine.h:3:'
expect "a folder includes setup" engine/ui/Overlay.cpp '#include "engine/setup/LiveStats.h"' \
  '(ui/ sits below setup/'
expect "a new folder without a place" engine/net/Socket.h '#pragma once' \
  "engine/net/ has no place in the engine's order"
expect "an include of a folder without a place" engine/ui/Image.cpp \
  '#include "engine/net/Socket.h"' "(engine/net/ has no place in the engine's order)"
expect "the game includes a library behind the engine" game/Hud.cpp '#include <SDL.h>' \
  'game/Hud.cpp:3:#include <SDL.h>'
expect "the engine includes the game" engine/ui/Image.cpp '#include "game/Hud.h"' \
  'engine/ui/Image.cpp:3:'
expect "the kits include the game" kits/Kit.cpp '#include "game/Hud.h"' 'kits/Kit.cpp:2:'
expect "a commented-out include is no include" engine/core/Object.h \
  '// #include "engine/ui/Image.h"' ""

[ $failures -eq 0 ] && echo "check-layers: every case holds"
exit $((failures > 0))
