#!/usr/bin/env bash
# Measures a window run of the game: its CPU share of one core and the frames it shows
# over SECONDS, starting SETTLE seconds after start (after ACTION, a shell command run at
# SETTLE - 1 s, e.g. xdotool moving the pointer). Frames are counted by the preloaded
# presentcount.so, CPU from /proc; the game gets SIGTERM at the end (SDL quits on it) and
# SIGKILL 5 s later, and the action is stopped after TESSORA_ACTION_LIMIT seconds (default
# 30), so a run ends within SETTLE + SECONDS + 35 s however the game or the display
# behaves. A run whose game did not stay up to the end fails.
# Usage: idlestat.sh PRESENTCOUNT_SO SETTLE SECONDS ACTION -- GAME [ARGS...]
# Output: cpu_share=<fraction of one core> frames=<presents> seconds=<SECONDS>
set -euo pipefail
lib=$1 settle=$2 seconds=$3 action=$4
shift 5
out=$(mktemp)
TESSORA_COUNT_OUT=$out TESSORA_COUNT_FROM=$settle TESSORA_COUNT_TO=$(awk -v a="$settle" -v b="$seconds" 'BEGIN { print a + b }') \
  LD_PRELOAD=$lib "$@" >/dev/null 2>&1 &
pid=$!
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
sleep "$(awk -v a="$settle" 'BEGIN { print a - 1 }')"
[ -n "$action" ] && timeout -k 1 "${TESSORA_ACTION_LIMIT:-30}" bash -c "pid=$pid; $action" || true
sleep 1
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -KILL "$pid" 2>/dev/null || true
wait "$pid" || true
hz=$(getconf CLK_TCK)
echo "cpu_share=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.4f", (b - a) / hz / s }')" \
  "$(sed -n 's/^presents=\([0-9]*\).*/frames=\1/p' "$out")" "seconds=$seconds"
rm -f "$out"
