#!/usr/bin/env bash
# bench/desktop_figures.sh [BUILD_DIR]: the figures of the game in a real window, under Xvfb
# with the software renderer (llvmpipe), each from a fresh data folder:
#   - start to the first drawn frame of the main menu, and the peak resident memory at the menu,
#     beside the floor under it: bench_gl_floor, an SDL2 window with the game's GL context, one
#     shader and a triangle, none of the game's code (what SDL, the driver and the window cost);
#     on Mesa 22's llvmpipe that floor is about 98 MiB (libLLVM alone maps in 54 MiB), so a
#     figure at the menu below it cannot be had on this renderer, whatever the game does;
#   - frame time (median, 99th percentile) of level 0 with its traffic at 1280x720, driven by the
#     autopilot, on all cores and on two (taskset -c 0,1), at medium quality (the default a
#     device that holds 60 fps keeps), and on two cores at low and at high too; and the frames of
#     its first 5 s over 16.7 ms, each with its number and time ("start: 0 of N frames ..." when
#     it starts smoothly).
# Not part of the test suite: run it by hand on a quiet machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
game=$build/app/zelkora
[ -x "$game" ] || { echo "no $game: build first" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

xvfb() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }
# The peak resident memory of a run, in MiB, out of /usr/bin/time -v's report in $1.
peak() { awk '/Maximum resident set size/ { printf "%.1f", $NF / 1024 }' "$1"; }

floor=$build/bench/bench_gl_floor
echo "== main menu: first drawn frame and peak memory, and the window's floor (5 runs) =="
for i in 1 2 3 4 5; do
  rm -rf "$tmp/data"
  xvfb /usr/bin/time -v -o "$tmp/time" "$game" --data-dir "$tmp/data" --scene MainMenu --frames 60 --stats \
    >"$tmp/out" 2>"$tmp/err" || { cat "$tmp/err" >&2; exit 1; }
  first=$(sed -n 's/^first frame: \(.*\) after start/\1/p' "$tmp/out")
  game_mib=$(peak "$tmp/time")
  line="run $i: first frame $first; peak resident $game_mib MiB"
  if [ -x "$floor" ]; then
    # The same threads for the software rasteriser as the game starts.
    xvfb /usr/bin/time -v -o "$tmp/time" "$floor" --frames 60 --game-threads >"$tmp/out" 2>"$tmp/err" \
      || { cat "$tmp/err" >&2; exit 1; }
    floor_mib=$(peak "$tmp/time")
    line="$line; floor (window, context, one shader) $floor_mib MiB"
    line="$line; the game's own $(awk -v g="$game_mib" -v f="$floor_mib" 'BEGIN { printf "%.1f", g - f }') MiB"
  fi
  echo "$line"
done
[ -x "$floor" ] || echo "(no $floor: the floor is built with the benchmarks)"

echo "== from the start scene through to the menu (its 2 s wait included), 200 frames =="
rm -rf "$tmp/data"
xvfb /usr/bin/time -v -o "$tmp/time" "$game" --data-dir "$tmp/data" --frames 200 --stats >"$tmp/out" 2>"$tmp/err"
grep -E '^(first frame|frame time)' "$tmp/out"
echo "peak resident $(peak "$tmp/time") MiB"

level() {
  rm -rf "$tmp/data"
  "$@" --data-dir "$tmp/data" --scene Controller --autopilot --frames 900 --stats --read-back --unpaced \
    --quality "${quality:-medium}" \
    >"$tmp/out" 2>"$tmp/err" || { cat "$tmp/err" >&2; exit 1; }
  grep -E '^(frames|frame time|start|renderer)' "$tmp/out"
}
echo "== level 0 at 1280x720, all cores (unpaced, each frame's drawing waited for) =="
level xvfb "$game"
echo "== level 0 at 1280x720, taskset -c 0,1 =="
level xvfb taskset -c 0,1 "$game"
for quality in low high; do
  echo "== level 0 at 1280x720, taskset -c 0,1, quality $quality =="
  level xvfb taskset -c 0,1 "$game"
done
