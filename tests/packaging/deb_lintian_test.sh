#!/usr/bin/env bash
# Debian's own checker on the package as a user gets it (built from this build folder with `cpack -G DEB`): any
# error or warning fails. A tag the package had to keep would be overridden in the package itself
# (usr/share/lintian/overrides/quillon), with the reason beside it; there is none.
#   deb_lintian_test.sh BUILD
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is missing (apt-get install lintian dpkg-dev)"
    exit 77
  fi
done

. "$(dirname "$0")/build_deb.sh"
build_deb "$build"

# --fail-on: the exit status is not 0 for a tag of these levels. All tags are shown, the informational ones too.
status=0
lintian --fail-on error,warning --display-info --show-overrides "$deb" || status=$?
if [ "$status" -ne 0 ]; then
  echo "lintian found errors or warnings in $(basename "$deb") (status $status)"
  exit 1
fi
echo "ok: lintian found no error or warning in $(basename "$deb")"
