#!/usr/bin/env bash
# A keys table of a million one-word rows against the table of every distinct word of the same
# text, over a text of the size of the King James Bible (about 4.2 MB, 750,000 words, 12,400
# distinct): the made-up English of `jexbench corpus --mb 3.7 --ranks 12550`. Both tables are
# "Keys:word" files; the million rows are the text's words, then made-up words ("zq...") that
# the text does not hold, so both cite every word of the text. Each table is imported as
# Tools > Import Keys Table does and searched with the keys-table box checked, in alternating
# runs; prints the median import and run seconds and the peak memory of each, and the ratio
# of the run medians.
#   bench/measure_keys.sh [BUILD_DIR] [WORK_DIR]        (RUNS=3 by default)
set -euo pipefail
build=${1:-build}
work=${2:-/tmp/jex-measure-keys}
runs=${RUNS:-3}
bench="$build/bin/jexbench"
export JEX_SHARED_DIR=${JEX_SHARED_DIR:-$build/share/jex}
mkdir -p "$work"
text="$work/kjv-size.txt"
[ -f "$text" ] || "$bench" corpus --mb 3.7 --ranks 12550 "$text" >/dev/null
[ -f "$work/every-word.txt" ] || "$bench" keys --word-table "$work/every-word.txt" "$text"
[ -f "$work/million.txt" ] || "$bench" keys --word-table "$work/million.txt" --rows 1000000 "$text"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { tr ' ' '\n' | sed -n "s/^$1=//p"; }

for table in every-word million; do : > "$work/$table.runs"; done
for _ in $(seq "$runs"); do
  for table in every-word million; do
    "$bench" kwic --keys "$work/$table.txt" "$text" 2>/dev/null | tr '\n' ' ' >> "$work/$table.runs"
    echo >> "$work/$table.runs"
  done
done
for table in every-word million; do
  rows=$(head -1 "$work/$table.runs" | field rows | head -1)
  citations=$(head -1 "$work/$table.runs" | field citations)
  import=$(sed 's/.*import_seconds=\([0-9.]*\).*/\1/' "$work/$table.runs" | median)
  run=$(sed 's/.*citations=[0-9]* seconds=\([0-9.]*\).*/\1/' "$work/$table.runs" | median)
  peak=$(sed 's/.*seconds=[0-9.]* peak_mb=\([0-9]*\).*/\1/' "$work/$table.runs" | median)
  held=$(sed 's/.*held_mb=\([0-9]*\).*/\1/' "$work/$table.runs" | median)
  printf '%-10s rows=%s citations=%s import_seconds=%s run_seconds=%s table_held_mb=%s peak_mb=%s\n' \
    "$table" "$rows" "$citations" "$import" "$run" "$held" "$peak"
  eval "run_$(echo "$table" | tr - _)=$run"
done
awk -v a="$run_million" -v b="$run_every_word" 'BEGIN { printf "million rows / every word: %.2f times\n", a / b }'
