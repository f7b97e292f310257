#!/usr/bin/env bash
# The set-up scripts as a fresh machine runs them, with the system's tools replaced by stubs
# that log their calls: install-deps asks apt for everything the build, the program and the
# tests need (the SVG pixbuf loader included, or GTK warns at every start), and scripts/run
# builds the program and its data only (not the test programs) in the clone, then starts it in
# the folder it was called from, where the first project's file is proposed.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/scripts" "$work/repo/build-release/bin" "$work/bin" "$work/user/texts"
cp "$src/scripts/install-deps" "$src/scripts/run" "$work/repo/scripts/"
log="$work/log"
stub() { printf '#!/usr/bin/env bash\n%s\n' "$2" > "$work/bin/$1"; chmod +x "$work/bin/$1"; }
stub apt-get "echo \"apt-get \$*\" >> '$log'"
stub sudo "\"\$@\""
# cmake notes the build folder as it resolves from where cmake runs.
stub cmake "[ \"\$1\" = --build ] && set -- \"\$1\" \"\$(realpath -m \"\$2\")\" \"\${@:3}\"; echo \"cmake \$*\" >> '$log'"
printf '#!/usr/bin/env bash\necho "jex started in $(pwd)" >> %q\n' "$log" > "$work/repo/build-release/bin/jex"
chmod +x "$work/repo/build-release/bin/jex"
fail() { echo "FAIL: $*"; echo "--- calls:"; cat "$log" 2>/dev/null || true; exit 1; }

# A fresh machine: nothing installed yet.
stub dpkg-query "exit 1"
: > "$log"
PATH="$work/bin:$PATH" "$work/repo/scripts/install-deps" > /dev/null
install=$(grep '^apt-get .*install' "$log") || fail "install-deps installed nothing"
for p in cmake ninja-build g++ pkg-config libwxgtk3.2-dev libgtk-3-dev libgtest-dev xvfb xauth \
         fonts-liberation librsvg2-common libexpat1-dev; do
  [[ " $install " == *" $p "* ]] || fail "install-deps does not install $p"
done

# Everything there: scripts/run installs nothing, builds the program alone in the clone and
# starts it where it was called, by a full path or a relative one.
stub dpkg-query "echo 'install ok installed'"
for call in "$work/user:$work/repo/scripts/run" "$work/user/texts:../../repo/scripts/run"; do
  : > "$log"
  (cd "${call%%:*}" && PATH="$work/bin:$PATH" "${call#*:}" > /dev/null)
  grep -q '^apt-get' "$log" && fail "scripts/run installed packages that were there"
  builds=$(grep '^cmake --build' "$log") || fail "scripts/run built nothing"
  [ "$builds" = "cmake --build $work/repo/build-release --target jex" ] || fail "scripts/run builds: $builds"
  tail -n 1 "$log" | grep -qx "jex started in ${call%%:*}" ||
    fail "scripts/run called from ${call%%:*} did not start the program there"
done
echo "set-up scripts: ok"
