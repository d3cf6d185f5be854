# Sourced by the package tests: builds the Debian package from a build folder with `cpack -G DEB`, as a user does,
# into a fresh temporary folder that goes when the test ends.
#   build_deb BUILD      sets out (the folder) and deb (the package's path); ends the test on failure
build_deb() {
  local build=$1
  out=$(mktemp -d /tmp/quillon-deb-test.XXXXXX)
  trap 'rm -rf "$out"' EXIT
  if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    echo "cpack failed: the programs and their manual pages are built first (cmake --build $build)"
    exit 1
  fi
  local debs=("$out"/quillon_*.deb)
  deb=${debs[0]}
  [ -f "$deb" ] || { echo "no quillon_*.deb in $out"; ls "$out"; exit 1; }
}
