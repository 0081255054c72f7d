#!/usr/bin/env bash
# replay_refused.sh CONTENT GOOD_REPLAY WORK -- ZELKORA...: the files --replay must refuse, each with
# exit status 2 and its reason, and never a frame played: none at all, one that is no replay,
# one of another format, one cut short, one with a byte changed, and a good one with level
# content that differs from what it was recorded in (a template edited). The good file itself
# plays. ZELKORA is the command that runs the game (the browser build's runs it under node).
set -u
content=$1; good=$2; work=$3; shift 4
zk=("$@")
rm -rf "$work"; mkdir -p "$work"
export SDL_AUDIODRIVER=dummy
failed=0
expect() {  # expect NAME STATUS TEXT ARGS...
  local name=$1 want=$2 text=$3; shift 3
  local out status
  out=$("${zk[@]}" --headless --offline --data-dir "$work/data" "$@" 2>&1); status=$?
  if [ "$status" != "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
    printf '%s: exit status %s (wanted %s), output lacks "%s" or has:\n%s\n' "$name" "$status" "$want" "$text" "$out"
    failed=1
  elif [ "$want" = 2 ] && grep -q "Replay: playing" <<<"$out"; then
    printf '%s: refused, but only after it began playing:\n%s\n' "$name" "$out"; failed=1
  else
    echo "ok: $name"
  fi
}
size=$(stat -c %s "$good")
head -c $((size / 2)) "$good" >"$work/cut.zkreplay"
cp "$good" "$work/format.zkreplay"; printf '\x01' | dd of="$work/format.zkreplay" bs=1 seek=8 conv=notrunc status=none
cp "$good" "$work/changed.zkreplay"; printf '\x55' | dd of="$work/changed.zkreplay" bs=1 seek=$((size / 3)) conv=notrunc status=none
cp -r "$content" "$work/content"
printf '\n// edited\n' >>"$work/content/templates/CarSedan.json"

expect "a good file plays" 0 "the run played to its end" --content-dir "$content" --replay "$good"
expect "no file" 2 "cannot be read" --content-dir "$content" --replay "$work/none.zkreplay"
expect "not a replay" 2 "not a replay file" --content-dir "$content" --replay "$content/scenes/Controller.json"
expect "another format" 2 "a replay of format 1; this game plays format 2 only" --content-dir "$content" --replay "$work/format.zkreplay"
expect "cut short" 2 "damaged or cut short" --content-dir "$content" --replay "$work/cut.zkreplay"
expect "a byte changed" 2 "damaged or cut short" --content-dir "$content" --replay "$work/changed.zkreplay"
expect "other level content" 2 "recorded with other level content" --content-dir "$work/content" --replay "$good"
expect "with a scene" 2 "no --script or --scene with it" --content-dir "$content" --scene MainMenu --replay "$good"
exit $failed
