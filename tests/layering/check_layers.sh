#!/usr/bin/env bash
# The folders of src/ form layers; a folder may include its own headers and those of folders in lower layers only.
# Fails, naming the file and the line, when a folder includes one in its own or a higher layer (two folders of one
# layer including each other would be a circle), or when a folder is missing from the table below.
#   check_layers.sh SRC_DIR
set -euo pipefail
src=${1:?usage: check_layers.sh SRC_DIR}

# The layer of each folder, lowest first (src/README.md explains them).
declare -A layer=(
  [platform]=0
  [cpconfig]=1 [production]=1
  [hash]=2 [codedb]=2
  [image]=3
  [device]=4
  [emulator]=5 [rollnum]=5
  [codesource]=6
  [operations]=7
  [ui]=8
  [app]=9
)

status=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  if [ -z "${layer[$folder]+x}" ]; then
    echo "src/$folder: not in the table of layers (tests/layering/check_layers.sh)"
    status=1
    continue
  fi
  while read -r file line target; do
    [ "$target" = "$folder" ] && continue
    if [ -z "${layer[$target]+x}" ]; then
      continue  # not a folder of src/ (a generated header such as build_version.h has no folder)
    fi
    if [ "${layer[$target]}" -ge "${layer[$folder]}" ]; then
      echo "${file#"$src"/}:$line: $folder (layer ${layer[$folder]}) includes $target (layer ${layer[$target]})"
      status=1
    fi
  done < <(grep -rnoE '^[[:space:]]*#include "[a-z0-9_]+/' "$dir" | sed -E 's/^(.*):([0-9]+):.*"([a-z0-9_]+)\/$/\1 \2 \3/' || true)
done
if [ "$status" -eq 0 ]; then echo "layers: every include points downward"; fi
exit "$status"
