# Sourced by the scripts that build a library for Windows from a Debian source package (build-hidapi.sh,
# build-libpq.sh): what is missing installed, deb-src entries for the mirror, and a source package fetched and
# unpacked. Messages go to standard error: those scripts print their result's folder as their last line.

quillon_sudo=()
[ "$(id -u)" -eq 0 ] || quillon_sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

# Installs the packages whose commands are missing; each argument is COMMAND:PACKAGE.
quillon_install_tools() {
  local pair missing=()
  for pair in "$@"; do
    command -v "${pair%%:*}" >/dev/null || missing+=("${pair#*:}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  "${quillon_sudo[@]}" apt-get update -qq
  "${quillon_sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

quillon_has_debian_source() { [ -n "$(apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p')" ]; }

# Makes apt serve the source of every package named: source packages come from the same mirror as the installed
# binary ones, through a deb-src entry beside them.
quillon_enable_debian_sources() {
  local package all=true
  for package in "$@"; do quillon_has_debian_source "$package" || all=false; done
  [ "$all" = true ] && return 0
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    echo "== adding the deb-src entries of /etc/apt/sources.list.d/debian.sources" >&2
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${quillon_sudo[@]}" tee /etc/apt/sources.list.d/quillon-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    echo "== adding the deb-src entries of /etc/apt/sources.list" >&2
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      "${quillon_sudo[@]}" tee /etc/apt/sources.list.d/quillon-deb-src.list >/dev/null
  else
    echo "no apt sources found to add a deb-src entry for" >&2
    return 1
  fi
  "${quillon_sudo[@]}" apt-get update -qq
  for package in "$@"; do
    quillon_has_debian_source "$package" || { echo "the mirror serves no source of $package" >&2; return 1; }
  done
}

# Fetches source package $1 into folder $2 and unpacks it as folder $3; $3.version then holds its version. The newest
# version the mirror still serves: an index can list a version whose files are gone from the mirror.
quillon_fetch_debian_source() {
  local package=$1 into=$2 unpacked=$3 version
  echo "== fetching Debian's $package source into $into" >&2
  for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV); do
    if (cd "$into" && apt-get source --download-only -qq "$package=$version" >"$into/apt-source.log" 2>&1); then
      rm -rf "$unpacked"
      (cd "$into" && dpkg-source --no-check -x "${package}_${version#*:}.dsc" "$unpacked" >/dev/null)
      echo "$package $version" >"$unpacked.version"
      return 0
    fi
  done
  cat "$into/apt-source.log" >&2
  return 1
}
