#!/usr/bin/env bash
# Builds PostgreSQL's client library for 64-bit Windows with MinGW-w64 when no prebuilt one is at hand: libpq from
# Debian's postgresql-15 source package, with OpenSSL from Debian's openssl source package linked into it (TLS to the
# server; Windows has no OpenSSL of its own). No distribution ships libpq for MinGW, and neither source goes into the
# repo: both are fetched with apt-get source at build time. The result is kept in a cache outside the repo and
# reused: one libpq.dll needing only Windows' own DLLs, its import library, the client headers and the licences of
# PostgreSQL and OpenSSL. The last line printed is its folder, for CMake's QUILLON_LIBPQ_WINDOWS_DIR:
#   bin/libpq.dll  lib/libpq.dll.a  include/{libpq-fe.h,libpq-events.h,postgres_ext.h,pg_config_ext.h}
#   share/licenses/{PostgreSQL-COPYRIGHT,OpenSSL-LICENSE.txt}
# About 8 minutes on 2 idle cores. scripts/windows/build-windows.sh runs it when ../shared/pq-windows holds no
# prebuilt archive.
#   usage: scripts/windows/build-libpq.sh [CACHE-FOLDER]
#          CACHE-FOLDER defaults to ${XDG_CACHE_HOME:-$HOME/.cache}/quillon-windows
set -euo pipefail

cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/quillon-windows}
prefix=$cache/libpq-from-source
if [ -f "$prefix/bin/libpq.dll" ] && [ -f "$prefix/lib/libpq.dll.a" ] && [ -f "$prefix/include/libpq-fe.h" ]; then
  echo "== libpq for Windows: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=debian-source.sh
. "$here/debian-source.sh"

# OpenSSL's Configure is a Perl program; both builds are make builds.
quillon_install_tools x86_64-w64-mingw32-gcc-posix:gcc-mingw-w64-x86-64-posix dpkg-source:dpkg-dev make:make \
  perl:perl
quillon_enable_debian_sources postgresql-15 openssl

# Fetched and built in a scratch folder of the cache, which becomes the result only when complete: an interrupted
# run leaves nothing that looks reusable.
mkdir -p "$cache"
work=$(mktemp -d "$cache/.libpq-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
ssl=$work/openssl-src
pg=$work/postgresql-src
quillon_fetch_debian_source openssl "$work" "$ssl"
quillon_fetch_debian_source postgresql-15 "$work" "$pg"

# Two names of the same cross-compiler: OpenSSL's Configure appends "gcc" to its prefix, PostgreSQL's configure
# looks for HOST-gcc. The posix flavour is the one installed with the project's toolchain.
tools=$work/tools
mkdir -p "$tools"
for tool in gcc ar ranlib windres strip nm dlltool ld; do
  real=$(command -v "x86_64-w64-mingw32-$tool-posix" || command -v "x86_64-w64-mingw32-$tool")
  ln -s "$real" "$tools/x86_64-w64-mingw32-$tool"
done
export PATH="$tools:$PATH"

echo "== building $(cat "$ssl.version") for MinGW, static" >&2
(cd "$ssl" && ./Configure mingw64 no-shared no-tests --cross-compile-prefix=x86_64-w64-mingw32- \
   --prefix="$work/ssl" --libdir=lib >"$work/openssl.log" 2>&1 &&
 make -j2 build_libs >>"$work/openssl.log" 2>&1 && make install_dev >>"$work/openssl.log" 2>&1) ||
  { tail -n 40 "$work/openssl.log" >&2; exit 1; }

echo "== building libpq of $(cat "$pg.version") for MinGW with OpenSSL linked in" >&2
(cd "$pg" && ./configure --host=x86_64-w64-mingw32 --prefix="$work/unused" --with-ssl=openssl --without-readline \
   --without-zlib --without-icu CPPFLAGS="-I$work/ssl/include" LDFLAGS="-L$work/ssl/lib" \
   LIBS="-lcrypt32 -lws2_32" >"$work/postgresql.log" 2>&1 &&
 make -j2 -C src/interfaces/libpq >>"$work/postgresql.log" 2>&1) ||
  { tail -n 40 "$work/postgresql.log" >&2; exit 1; }

staged=$work/prefix
mkdir -p "$staged/bin" "$staged/lib" "$staged/include" "$staged/share/licenses"
cp "$pg/src/interfaces/libpq/libpq.dll" "$staged/bin/"
# libpq's makefile names the import library libpq.a; under its usual name here, so -lpq finds the DLL's.
cp "$pg/src/interfaces/libpq/libpq.a" "$staged/lib/libpq.dll.a"
cp "$pg/src/interfaces/libpq/libpq-fe.h" "$pg/src/interfaces/libpq/libpq-events.h" "$pg/src/include/postgres_ext.h" \
   "$pg/src/include/pg_config_ext.h" "$staged/include/"
cp "$pg/COPYRIGHT" "$staged/share/licenses/PostgreSQL-COPYRIGHT"
cp "$ssl/LICENSE.txt" "$staged/share/licenses/OpenSSL-LICENSE.txt"
x86_64-w64-mingw32-strip --strip-unneeded "$staged/bin/libpq.dll"
{ cat "$pg.version"; cat "$ssl.version"; } >"$staged/VERSION"

rm -rf "$prefix"
mv "$staged" "$prefix"
echo "== libpq for Windows: $prefix" >&2
echo "$prefix"
