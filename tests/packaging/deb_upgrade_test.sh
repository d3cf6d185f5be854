#!/usr/bin/env bash
# An administrator's round with the Debian package: the previous release installed, this one installed over it, then
# purged, each with dpkg. All of it in a throwaway root with a dpkg database of its own (dpkg --root), never on this
# machine: the maintainer scripts run without a chroot there and see DPKG_ROOT, so that they leave the running system
# (its udev) alone.
# The previous release is this package as it was shaped before: a lower version, and one file that only it had, which
# the upgrade must take away.
#   deb_upgrade_test.sh BUILD
set -euo pipefail
build=$1
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is missing (apt-get install dpkg-dev)"
    exit 77
  fi
done
# dpkg installs files with their owners: as root, or pretending to be root.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v fakeroot > /dev/null; then
    echo "skipped: neither root nor fakeroot (apt-get install fakeroot)"
    exit 77
  fi
  as_root=(fakeroot)
fi

. "$(dirname "$0")/build_deb.sh"
build_deb "$build"

new_version=$(dpkg-deb -f "$deb" Version)
# "~" sorts before everything, so "1.1.0.4~previous-1" comes before "1.1.0.4-1" and after any earlier release.
old_version="${new_version%-*}~previous-${new_version##*-}"
dpkg --compare-versions "$old_version" lt "$new_version"
old_only=usr/share/quillon/previous-release-only.txt
dpkg-deb -R "$deb" "$out/previous"
sed -i "s/^Version: .*/Version: $old_version/" "$out/previous/DEBIAN/control"
mkdir -p "$out/previous/$(dirname "$old_only")"
echo "a file of the previous release" > "$out/previous/$old_only"
(cd "$out/previous" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | xargs -0 md5sum) \
  > "$out/previous/DEBIAN/md5sums"
"${as_root[@]}" dpkg-deb --root-owner-group -b "$out/previous" "$out/previous.deb" > /dev/null

root=$out/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
touch "$root/var/lib/dpkg/status"
# The root holds no libraries, Qt or fonts: the dependencies are not what is checked here.
in_root() {
  "${as_root[@]}" dpkg --root="$root" --force-script-chrootless --force-depends --force-not-root \
    --log="$root/var/log/dpkg.log" "$@"
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
installed_version() { dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${Status} ${Version}' quillon 2>/dev/null; }
# The regular files and links in the root outside dpkg's own database and log, as paths without the root.
files_in_root() {
  (cd "$root" && find . \( -path ./var/lib/dpkg -o -path ./var/log \) -prune -o \( -type f -o -type l \) -printf '%P\n' |
    LC_ALL=C sort)
}
# The package's own files as its archive lists them.
files_of() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $NF); print $NF }' | LC_ALL=C sort; }

echo "== the previous release ($old_version)"
in_root -i "$out/previous.deb" > "$out/install-previous.log" 2>&1 || {
  cat "$out/install-previous.log"
  fail "dpkg -i of the previous release failed"
}
[ "$(installed_version)" = "install ok installed $old_version" ] || fail "previous release: $(installed_version)"
[ -f "$root/$old_only" ] || fail "the previous release's own file was not installed"

echo "== this release ($new_version) over it"
in_root -i "$deb" > "$out/upgrade.log" 2>&1 || {
  cat "$out/upgrade.log"
  fail "dpkg -i of this release over the previous one failed"
}
[ "$(installed_version)" = "install ok installed $new_version" ] || fail "after the upgrade: $(installed_version)"
if ! diff -u <(files_of "$deb") <(files_in_root); then
  fail "after the upgrade the root does not hold exactly this release's files (- package, + root)"
fi

echo "== purge"
in_root --purge quillon > "$out/purge.log" 2>&1 || {
  cat "$out/purge.log"
  fail "dpkg --purge failed"
}
[ -z "$(installed_version | grep -v '^not-installed')" ] || fail "after the purge dpkg still knows: $(installed_version)"
left=$(cd "$root" && find . -mindepth 1 \( -path ./var/lib/dpkg -o -path ./var/log \) -prune -o -print |
  grep -vx './var\|./var/lib' || true)
[ -z "$left" ] || fail "the purge left: $left"
left=$(find "$root/var/lib/dpkg/info" -name 'quillon.*')
[ -z "$left" ] || fail "the purge left in dpkg's database: $left"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok: $old_version installed, $new_version installed over it, purged without a trace"
