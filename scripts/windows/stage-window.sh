#!/usr/bin/env bash
# Puts the desktop window of a Windows build into a release folder, as a Windows PC runs it: quillon.exe (without
# its debugging symbols), the Qt DLLs it loads, the windows platform plugin and the Vista style in the subfolders
# Qt looks for them beside the program, MinGW's C++ runtime the Qt DLLs were linked against, and Qt's licence texts.
# Nothing more: Qt's other plugins (image formats, other platforms) are not used by the window.
#   usage: scripts/windows/stage-window.sh BUILD-FOLDER QT-FOLDER RELEASE-FOLDER
#          QT-FOLDER as scripts/windows/build-qt.sh printed it
set -euo pipefail

build=$1
qt=$2
stage=$3

x86_64-w64-mingw32-strip --strip-debug -o "$stage/quillon.exe" "$build/src/quillon.exe"
for library in Qt6Core Qt6Gui Qt6Widgets; do
  cp "$qt/bin/$library.dll" "$stage/"
done
mkdir -p "$stage/platforms" "$stage/styles"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# quillon.exe has the C++ runtime linked in; Qt's DLLs share the one they were built with, of the posix thread
# flavour, as the compiler of this build has it.
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
for runtime in libstdc++-6.dll libgcc_s_seh-1.dll; do
  [ -f "$gcc_runtime/$runtime" ] || { echo "no $runtime beside MinGW's posix compiler ($gcc_runtime)" >&2; exit 1; }
  # Debian's copies carry their debugging symbols (libstdc++ 23 MB of them): a release ships without.
  x86_64-w64-mingw32-strip --strip-debug -o "$stage/$runtime" "$gcc_runtime/$runtime"
done
x86_64-w64-mingw32-strip --strip-debug -o "$stage/libwinpthread-1.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll

# Qt is used under the LGPL 3, which supplements the GPL 3: both texts go with its DLLs.
mkdir -p "$stage/licenses"
for text in Qt-LGPL-3.txt Qt-GPL-3.txt; do
  if [ -f "$qt/share/licenses/$text" ]; then
    cp "$qt/share/licenses/$text" "$stage/licenses/"
  else
    # A ready Qt given without them (QUILLON_QT_WINDOWS): they are the FSF's texts.
    cp "/usr/share/common-licenses/$(basename "${text#Qt-}" .txt)" "$stage/licenses/$text"
  fi
done
