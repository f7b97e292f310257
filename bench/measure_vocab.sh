#!/usr/bin/env bash
# Times the vocabulary pass (`jexbench vocab`) against its yardstick, the plain word count
# `jexbarecount`, on each corpus: runs alternate (count, pass, the pass word by word, and the
# shell's word count when SHELL_COUNT=1), and the medians, the best runs and the median of the
# ratios of each pair are reported, with the peak memory of each program.
#   bench/measure_vocab.sh [BUILD_DIR] [CORPUS...]        (RUNS=7 by default)
# Without corpora: /tmp/jex-repeated.txt (one book of 4.3 MB written 23 times over, about 99 MB
# and 13,000 distinct words) and /tmp/jex-corpus.txt (100 MB, half a million distinct words),
# each made with `jexbench corpus` when missing. Peak memory needs /usr/bin/time (Debian
# package "time").
set -euo pipefail
build=${1:-build}
shift || true
runs=${RUNS:-7}
bench="$build/bin/jexbench"
bare="$build/bin/jexbarecount"
corpora=("$@")
if [ ${#corpora[@]} -eq 0 ]; then
  corpora=(/tmp/jex-repeated.txt /tmp/jex-corpus.txt)
  [ -f /tmp/jex-repeated.txt ] || "$bench" corpus --mb 4.3 --ranks 13000 --zipf 1.1 --repeat 23 /tmp/jex-repeated.txt
  [ -f /tmp/jex-corpus.txt ] || "$bench" corpus /tmp/jex-corpus.txt
fi
source "$(dirname "$0")/measure_lib.sh"
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {printf "%.3f", NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
now() { date +%s.%N; }
diff_s() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", b - a}'; }
quotient() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f", a / b}'; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT

for corpus in "${corpora[@]}"; do
  echo "== $corpus: $(stat -c %s "$corpus") bytes"
  count=() countProc=() pass=() passProc=() byKey=() shell=() ratio=() ratioProc=()
  for _ in $(seq "$runs"); do
    t0=$(now); "$bare" "$corpus" > "$out"; t1=$(now)
    countLine=$(cat "$out")
    c=$(sed 's/.*seconds=//' "$out"); cp=$(diff_s "$t0" "$t1")
    t0=$(now); "$bench" vocab "$corpus" > "$out"; t1=$(now)
    passLine=$(cat "$out")
    v=$(sed 's/.*seconds=//' "$out"); vp=$(diff_s "$t0" "$t1")
    "$bench" vocab --by-key "$corpus" > "$out"
    byKey+=("$(sed 's/.*seconds=//' "$out")")
    if [ "${SHELL_COUNT:-0}" = 1 ]; then
      t0=$(now); LC_ALL=C tr -cs 'A-Za-z' '\n' < "$corpus" | tr A-Z a-z | sort | uniq -c > /dev/null; t1=$(now)
      shell+=("$(diff_s "$t0" "$t1")")
    fi
    count+=("$c") countProc+=("$cp") pass+=("$v") passProc+=("$vp")
    ratio+=("$(quotient "$v" "$c")") ratioProc+=("$(quotient "$vp" "$cp")")
  done
  echo "bare count:     $countLine"
  echo "pass:           $passLine"
  echo "bare count alone:            $(stats "${count[@]}")"
  echo "vocabulary pass alone:       $(stats "${pass[@]}")"
  echo "the pass word by word:       $(stats "${byKey[@]}")"
  echo "jexbarecount process:        $(stats "${countProc[@]}")"
  echo "jexbench vocab process:      $(stats "${passProc[@]}")"
  [ ${#shell[@]} -gt 0 ] && echo "shell pipeline:              $(stats "${shell[@]}")"
  echo "pass / bare count, median of $runs pairs: $(median "${ratio[@]}") (processes: $(median "${ratioProc[@]}"))"
  if [ -x /usr/bin/time ]; then
    for what in "$bare $corpus" "$bench vocab $corpus" "$bench vocab --by-key $corpus"; do
      # shellcheck disable=SC2086
      kb=$(/usr/bin/time -f %M $what 2>&1 >/dev/null | tail -1)
      echo "peak memory: $kb KB  ($what)"
    done
  fi
done
