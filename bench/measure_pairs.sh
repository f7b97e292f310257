#!/usr/bin/env bash
# Two builds of the program side by side: the vocabulary pass and KWIC runs of each, in
# alternating pairs (which build goes first alternates too), on the texts the other measure
# scripts make. Prints, for every case, the median seconds of each build, the median of the
# pairs' ratios (after / before), the best seconds of each and the median longest pause between
# yields each printed, where it prints one.
#   bench/measure_pairs.sh BEFORE_BUILD AFTER_BUILD [WORK_DIR]        (RUNS=5 by default)
# WORK_DIR (/tmp/jex-measure) must hold corpus.txt (bench/measure_kwic.sh makes it);
# /tmp/jex-measure-keys must hold kjv-size.txt and million.txt (bench/measure_keys.sh).
# With KEEP=DIR the seconds and pauses of every run are left in DIR (CASE.before, CASE.after).
set -euo pipefail
before=$1
after=$2
work=${3:-/tmp/jex-measure}
keys=/tmp/jex-measure-keys
runs=${RUNS:-5}
corpus="$work/corpus.txt"
for f in "$corpus" "$keys/kjv-size.txt" "$keys/million.txt"; do
  [ -f "$f" ] || { echo "measure_pairs: $f is missing" >&2; exit 2; }
done

cases=("vocab $corpus" "kwic political $corpus" "kwic and $corpus" "kwic the $corpus"
       "kwic --keys $keys/million.txt $keys/kjv-size.txt")
field() { tr ' ' '\n' | sed -n "s/^$1=//p" | tail -1; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

if [ -n "${KEEP:-}" ]; then
  out=$KEEP
  mkdir -p "$out"
  rm -f "$out"/*.before "$out"/*.after
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
for run in $(seq "$runs"); do
  for c in "${!cases[@]}"; do
    order=(before after)
    [ $(((run + c) % 2)) -eq 0 ] && order=(after before)
    for side in "${order[@]}"; do
      build=${!side}
      # shellcheck disable=SC2086
      JEX_SHARED_DIR="$build/share/jex" "$build/bin/jexbench" ${cases[$c]} 2>/dev/null | tail -1 > "$out/line"
      echo "$(field seconds < "$out/line") $(field longest_pause_ms < "$out/line")" >> "$out/$c.$side"
    done
  done
done
printf '%-40s %8s %8s %6s %17s %15s\n' case before after ratio "best b / a" "pause ms b / a"
for c in "${!cases[@]}"; do
  b=$(cut -d' ' -f1 "$out/$c.before" | median)
  a=$(cut -d' ' -f1 "$out/$c.after" | median)
  ratio=$(paste -d' ' <(cut -d' ' -f1 "$out/$c.before") <(cut -d' ' -f1 "$out/$c.after") | awk '{ print $2 / $1 }' | median)
  pb=$(cut -d' ' -f2 -s "$out/$c.before" | grep . | median || true)
  pa=$(cut -d' ' -f2 -s "$out/$c.after" | grep . | median || true)
  bb=$(cut -d' ' -f1 "$out/$c.before" | sort -g | head -1)
  ba=$(cut -d' ' -f1 "$out/$c.after" | sort -g | head -1)
  name=$(echo "${cases[$c]}" | sed 's|/[^ ]*/||g')
  printf '%-40s %7ss %7ss %6s %7ss / %6ss %6s / %-6s\n' "$name" "$b" "$a" "$ratio" "$bb" "$ba" "${pb:--}" "${pa:--}"
done
