#!/usr/bin/env bash
# Two builds write the same pages: KWIC and line concordances of typed keys in every kind,
# modifier, layout and order, keys tables of one-word rows and of every kind, the keywords, and
# word lists in every order, layout and Invert, over the texts the other measure scripts make.
# Prints each case whose page (or word-list text) differs, then the number of cases compared.
#   bench/compare_pages.sh BEFORE_BUILD AFTER_BUILD
# /tmp/jex-measure-keys must hold kjv-size.txt, million.txt and kinds.txt
# (jexbench keys --word-table kinds.txt --rows 1000000 --every-kind kjv-size.txt); the full
# concordance over the large text runs when /tmp/jex-measure/corpus.txt is there (made by
# bench/measure_kwic.sh). The AFTER build must take the options --bold, --counts, --repeated and
# --no-references; a BEFORE build that does not takes them as files and fails those cases.
set -euo pipefail
before=$1
after=$2
keys=/tmp/jex-measure-keys
text=$keys/kjv-size.txt
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
head -20001 "$keys/kinds.txt" > "$out/kinds-20000.txt"
{ head -1 "$keys/million.txt"; sed -n '2~50p' "$keys/million.txt"; } > "$out/million-every-50th.txt"
grep -n ':' "$keys/kinds.txt" | cut -d: -f1 | while read -r at; do sed -n "${at},$((at + 4000))p" "$keys/kinds.txt"; done \
  > "$out/kinds-4000-each.txt"

# A case: the key source (a typed key, --keys TABLE or --keywords), then the options.
cases=()
for key in the "and the" political lov "th*" "?ove"; do
  for kind in Keys anyKey Phrase Series allKeys; do
    for modifier in word prefix suffix anywhere; do
      cases+=("$key|--kind $kind --modifier $modifier")
    done
  done
done
for key in the "the of" love; do
  for layout in "--order 0" "--order 1" "--order 2" "--line" "--index"; do
    cases+=("$key|--kind anyKey --modifier prefix $layout")
  done
done
# The options that change what a citation reads back: counts of the citations (with Repeated off
# a line's repeats are counted apart), Repeated, no references, Bold.
options=("" "--counts" "--repeated" "--counts --repeated" "--no-references --counts" "--bold")
for key in the "the of"; do
  for layout in "--order 0" "--order 1" "--line" "--index" "--line --index"; do
    for option in "${options[@]}"; do
      cases+=("$key|--kind anyKey --modifier prefix $layout $option")
    done
  done
done
for table in "$out/million-every-50th.txt" "$out/kinds-4000-each.txt" "$out/kinds-20000.txt"; do
  for layout in "--order 0" "--order 1" "--order 2" "--line" "--index" "--line --index"; do
    cases+=("--keys $table|$layout")
  done
  for option in "${options[@]:1}"; do
    cases+=("--keys $table|--line $option" "--keys $table|--order 2 $option")
  done
done
for layout in "--order 0" "--order 1" "--order 2" "--line" "--index"; do
  for option in "" "--counts" "--repeated"; do
    cases+=("--keywords|$layout $option")
  done
done
compared=0
differ=0
for c in "${cases[@]}"; do
  source=${c%%|*}
  options=${c#*|}
  # A typed key is one argument, blanks and all.
  if [[ $source == --* ]]; then read -ra from <<< "$source"; else from=("$source"); fi
  for side in before after; do
    build=${!side}
    # shellcheck disable=SC2086
    JEX_SHARED_DIR="$build/share/jex" "$build/bin/jexbench" kwic "${from[@]}" $options --out "$out/$side.htm" "$text" \
      >/dev/null 2>&1 || echo "failed: $side $c"
  done
  compared=$((compared + 1))
  if ! cmp -s "$out/before.htm" "$out/after.htm"; then
    differ=$((differ + 1))
    echo "differs: $c ($(cmp "$out/before.htm" "$out/after.htm" 2>&1 | head -1))"
  fi
done
for order in 0 1 2 3 4 5; do
  for layout in 0 1 2 3; do
    for invert in "" --invert; do
      for side in before after; do
        build=${!side}
        # shellcheck disable=SC2086
        JEX_SHARED_DIR="$build/share/jex" "$build/bin/jexbench" wordlist --order $order --layout $layout $invert \
          --out "$out/$side.txt" "$text" >/dev/null 2>&1 || echo "failed: $side wordlist $order $layout $invert"
      done
      compared=$((compared + 1))
      if ! cmp -s "$out/before.txt" "$out/after.txt"; then
        differ=$((differ + 1))
        echo "differs: wordlist --order $order --layout $layout $invert"
      fi
    done
  done
done
# A full concordance over the large text (every word a row of the keys table), compared by its
# digest: its pages are gigabytes. FULL=0 leaves it out.
corpus=/tmp/jex-measure/corpus.txt
if [ "${FULL:-1}" != 0 ] && [ -f "$corpus" ]; then
  "$after/bin/jexbench" keys --word-table "$out/every-word.txt" "$corpus" >/dev/null
  for side in before after; do
    build=${!side}
    JEX_SHARED_DIR="$build/share/jex" "$build/bin/jexbench" kwic --keys "$out/every-word.txt" --out "$out/$side.htm" \
      "$corpus" >/dev/null 2>&1 || echo "failed: $side full concordance"
    sha256sum < "$out/$side.htm" > "$out/$side.sum"
    rm -f "$out/$side.htm"
  done
  compared=$((compared + 1))
  if ! cmp -s "$out/before.sum" "$out/after.sum"; then
    differ=$((differ + 1))
    echo "differs: full concordance of $corpus"
  fi
fi
echo "compared=$compared differ=$differ"
