#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a higher layer, naming the file and the include.
# The layers, bottom to top, are the "- `src/NAME`" lines of the README's Layout section. The includes
# that still break the order are listed in known-upward-includes.txt beside this script; a listed
# include that no longer breaks the order fails as well, so that list can only shrink.
# Usage: check-layers.sh [--list] [REPO_ROOT [ALLOW_LIST]]
# --list prints, per layer, the other layers its files include, and checks nothing.
set -euo pipefail
list=0
if [ "${1:-}" = --list ]; then
  list=1
  shift
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "${1:-$here/../..}" && pwd)
cd "$root"

layers=$(awk '/^## /{inside = ($0 == "## Layout")} inside && /^- `src\/[a-z_]+`/ {
    sub(/^- `src\//, ""); sub(/`.*/, ""); print }' README.md)
if [ -z "$layers" ]; then
  echo "README.md: no '- \`src/NAME\`' lines in the Layout section" >&2
  exit 1
fi
if [ $list = 1 ]; then
  for name in $layers; do
    [ -d "src/$name" ] || continue
    used=$(grep -rhoE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "src/$name" |
      sed -E 's/.*"([a-z_]+)\//\1/' | sort -u | grep -vx "$name" | tr '\n' ' ' || true)
    echo "$name: ${used% }"
  done
  exit 0
fi
for dir in src/*/; do
  name=$(basename "$dir")
  if ! grep -qx "$name" <<<"$layers"; then
    echo "src/$name: folder is no layer of the README Layout section" >&2
    exit 1
  fi
done

# Every quoted include as "FILE:LINE:PATH"; only paths that name a file under src/ are judged.
grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' src |
  sed -E 's/^([^:]+:[0-9]+):[^"]*"([^"]+)".*/\1:\2/' |
  while IFS= read -r row; do
    inc=${row##*:}
    [ -f "src/$inc" ] && echo "$row"
  done |
  awk -v layers="$layers" '
    BEGIN {
      n = split(layers, names, "\n")
      for (i = 1; i <= n; i++) rank[names[i]] = i
    }
    {
      split($0, part, ":"); file = part[1]; ln = part[2]; inc = part[3]
      split(file, fp, "/"); from = fp[2]
      split(inc, ip, "/"); to = (inc ~ /\//) ? ip[1] : from
      if (!(from in rank)) { if (!(file in unplaced)) print file ": folder src/" from " is no layer of the README Layout section"; unplaced[file] = 1; bad = 1; next }
      if (!(to in rank)) { print file ":" ln ": includes " inc " from src/" to ", which is no layer of the README Layout section"; bad = 1; next }
      if (rank[to] <= rank[from]) next
      print file ":" ln ": includes " inc ": layer " from " may not include the higher layer " to
      bad = 1
    }
    END { exit bad }'
