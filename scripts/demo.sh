#!/usr/bin/env bash
# The main job against the emulated programmer, so that a newcomer sees the tool work with no box attached.
set -euo pipefail
build=${1:-build}
cli="$build/src/quillon-cli"
box=$(mktemp -d /tmp/quillon-demo.XXXXXX)
echo "== emulated programmer in $box"
echo "== quillon-cli --version"
"$cli" --version
