#!/usr/bin/env bash
# Every link and picture in README.md and docs/*.md that names a file of the project names one
# that exists, and every picture they show from docs/images/ is one that scripts/screenshots
# makes (so the pictures can be made again). Links to the web and to anchors of the same page are
# not followed.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)

# targets FILE: the link targets of a Markdown file, outside fenced code blocks, one a line:
# [text](target), ![alt](target "title") and <img src="target">.
targets() {
  awk '/^[[:space:]]*```/ { code = !code; next } !code' "$1" |
    grep -oE '\]\([^)[:space:]]+|<img [^>]*src="[^"]+"' |
    sed -E 's/^\]\(//; s/^<img [^>]*src="([^"]+)"$/\1/' || true
}

# check ROOT: the links of ROOT's README.md and docs/*.md; prints each broken one, fails if any.
check() {
  local root=$1 bad=0 md dir target path name
  for md in "$root/README.md" "$root"/docs/*.md; do
    [ -f "$md" ] || continue
    dir=$(dirname "$md")
    while IFS= read -r target; do
      case "$target" in
        http://* | https://* | mailto:* | '#'*) continue ;;
      esac
      path=$dir/${target%%#*}
      if [ ! -e "$path" ]; then
        echo "${md#"$root"/}: the link '$target' names no file"
        bad=1
        continue
      fi
      case "$(cd "$(dirname "$path")" && pwd)/$(basename "$path")" in
        "$root"/docs/images/*.png)
          name=$(basename "$path" .png)
          if ! grep -qE "^[[:space:]]*shot $name " "$root/scripts/screenshots"; then
            echo "${md#"$root"/}: the picture '$target' is not one scripts/screenshots makes"
            bad=1
          fi
          ;;
      esac
    done < <(targets "$md")
  done
  return "$bad"
}

# The check finds what it must: a small tree with a broken link and a picture made by hand.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs/images" "$work/scripts"
echo "shot kwic \"\$main\"" > "$work/scripts/screenshots"
touch "$work/docs/images/kwic.png" "$work/docs/images/drawn.png" "$work/docs/files.md"
cat > "$work/README.md" <<'EOF'
![KWIC](docs/images/kwic.png) [files](docs/files.md#layout) [web](https://example.org) [top](#top)
```
[not a link](in/a/code/block.md)
```
[gone](docs/gone.md) <img src="docs/images/drawn.png" alt="">
EOF
if found=$(check "$work"); then
  echo "FAIL: the check passed a tree with a broken link"; exit 1
fi
expected="README.md: the link 'docs/gone.md' names no file
README.md: the picture 'docs/images/drawn.png' is not one scripts/screenshots makes"
if [ "$found" != "$expected" ]; then
  printf 'FAIL: the check reported\n%s\ninstead of\n%s\n' "$found" "$expected"; exit 1
fi

# The project's own pages.
if ! check "$src"; then
  echo "FAIL: broken links above"; exit 1
fi
echo "Every link of README.md and docs/ names a file that exists."
