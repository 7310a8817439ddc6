#!/usr/bin/env bash
# The level tool's own speed: `check` of two 5 x 5 levels with 8 cards (one at a time,
# the time and peak memory of each), `solve` and `check --state-limit 1000` of an open
# 5 x 5 with 23 cards, `generate --size 5x5 --hand 8 --count 10` (levels
# built from a line, then random draws), and the whole table made again.
# Usage: bench/level_tool.sh [TOOL]   (default build/tessora-levels)
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-build/tessora-levels}
table=bench/levels/five-by-five-eight.csv
for record in 1 2; do
  /usr/bin/time -f "check record $record: %e s, %M KB peak" "$tool" check "$table" --level "$record" >/dev/null
done
# An open 5 x 5 with 23 cards: every search of it stops at the state limit.
big=bench/levels/five-by-five-twenty-three.csv
/usr/bin/time -f "solve, 5x5 with 23 cards: %e s, %M KB peak" "$tool" solve "$big" 1 >/dev/null || true
/usr/bin/time -f "check --state-limit 1000, 5x5 with 23 cards: %e s, %M KB peak" \
  "$tool" check "$big" --state-limit 1000 >/dev/null || true
for seed in 1 2 3; do
  /usr/bin/time -f "generate 5x5, hand 8, 10 built levels, seed $seed: %e s, %M KB peak" \
    "$tool" generate --size 5x5 --hand 8 --count 10 --seed "$seed" >/dev/null
done
/usr/bin/time -f "generate 5x5, hand 8, 10 drawn levels: %e s, %M KB peak" \
  "$tool" generate --method draw --size 5x5 --hand 8 --count 10 --seed 1 --max-tries 100 >/dev/null || true
/usr/bin/time -f "make-level-table --verify: %e s" scripts/make-level-table --tool "$tool" --verify
