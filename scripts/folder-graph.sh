#!/usr/bin/env bash
# Prints which folders of src/ include which, one line per folder with the folders it includes and how many
# include lines point there, then every pair of folders that include each other (a circle of two).
#   folder-graph.sh [SRC_DIR]     (default: the src/ beside this script)
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../src" && pwd)}

edges=$(for dir in "$src"/*/; do
  folder=$(basename "$dir")
  grep -rhoE '^[[:space:]]*#include "[a-z0-9_]+/' "$dir" 2>/dev/null |
    sed -E 's/.*"([a-z0-9_]+)\/$/\1/' | while read -r target; do
      [ "$target" != "$folder" ] && [ -d "$src/$target" ] && echo "$folder $target"
    done || true
done | sort | uniq -c | awk '{print $2, $3, $1}')

echo "$edges" | awk 'NF == 3 { out[$1] = out[$1] sprintf(" %s(%d)", $2, $3) } END { for (f in out) print f " ->" out[f] }' |
  sort
circles=$(echo "$edges" | awk 'NF == 3 { seen[$1 " " $2] = 1 } END { for (e in seen) { split(e, p, " ");
  if (p[1] < p[2] && ((p[2] " " p[1]) in seen)) print "  " p[1] " <-> " p[2] } }' | sort)
if [ -n "$circles" ]; then
  echo "folders including each other:"
  echo "$circles"
else
  echo "folders including each other: none"
fi
