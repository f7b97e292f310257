#!/usr/bin/env bash
# The README stays a short read for a new user: at most 1,600 words as wc counts them (pictures'
# texts and commands included). A line added past that is said, with the count.
set -euo pipefail
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
limit=1600
words=$(wc -w < "$readme")
if (( words > limit )); then
  echo "README.md has $words words, more than $limit: shorten it before adding to it"
  exit 1
fi
echo "README.md has $words words (at most $limit)."
