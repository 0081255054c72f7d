#!/usr/bin/env bash
# window_signal.sh ZELKORA DATA_DIR: on a fresh data folder the window's first scene puts up
# the consent form four seconds in; while it is up the frames go on and a SIGTERM ends the
# game at once with status 0, as at any other time. Run under xvfb-run.
set -u
zk=$1; data=$2
rm -rf "$data"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$zk" --offline --keep-log --data-dir "$data" >"$log" 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  grep -q "Dialog screen up: Your privacy" "$log" && break
  kill -0 "$pid" 2>/dev/null || { echo "the game ended before the form came up:"; cat "$log"; exit 1; }
  sleep 0.1
done
if ! grep -q "Dialog screen up: Your privacy" "$log"; then
  echo "no consent form after 20 s:"; cat "$log"; kill -KILL "$pid"; exit 1
fi
sleep 0.5
kill -TERM "$pid"
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "SIGTERM did not end the game within 5 s while the form was up"; kill -KILL "$pid"; exit 1
fi
wait "$pid"; status=$?
if [ "$status" != 0 ]; then echo "exit status $status after SIGTERM:"; cat "$log"; exit 1; fi
exit 0
