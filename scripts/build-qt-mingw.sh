#!/usr/bin/env bash
# Builds the Qt that the Windows lane uses: qtbase 6.4.2 for 64-bit Windows,
# cross-compiled with MinGW-w64 (posix threads) from Debian 12's own qt6-base
# source package, with Debian's security patches. About 27 minutes on two
# cores; CI never runs it, it uses the ready tarball.
#
#   scripts/build-qt-mingw.sh [--sources DIR] [WORK_DIR]
#
# WORK_DIR (default build/qt-mingw) receives src/, build/, the install prefix
# qt6.4.2-mingw64/ and the tarball qt6.4.2-mingw64.tar.xz. The sources are
# qt6-base_6.4.2+dfsg.orig.tar.xz and qt6-base_6.4.2+dfsg-10.debian.tar.xz:
# from --sources DIR when given, otherwise fetched with apt-get source (which
# needs a deb-src entry for bookworm in APT's sources).
#
# The prefix relocates: unpack the tarball anywhere and give that folder as
# CMAKE_PREFIX_PATH, with QT_HOST_PATH=/usr (Debian's host Qt 6.4.2 runs moc,
# rcc and uic).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
version=6.4.2
debian_version=6.4.2+dfsg-10
sources=
work=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --sources) sources=$(realpath "$2"); shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) work=$1; shift ;;
  esac
done
work=$(realpath -m "${work:-$here/build/qt-mingw}")
prefix="$work/qt${version}-mingw64"
toolchain="$here/cmake/mingw-w64-x86_64.cmake"

# Debian's patches in the order of debian/patches/series; cross.patch and
# force_shared_libzstd.patch are for Debian's own host build and stay out.
patches=(cve-2023-32762.diff cve-2023-32763.diff cve-2023-33285.diff upstream_Add-HPPA-detection.patch
         upstream_Add-M68k-detection.patch cve-2023-24607.patch remove_privacy_breaches.diff
         build_path_embedded_qtbuildinternalsextra_cmake.patch armel-noyield.patch)
left_out=(cross.patch force_shared_libzstd.patch)

"$here/scripts/ensure-packages.sh" qt-mingw

# moc, rcc and uic come from the host Qt, which must be the same version.
host=$(dpkg-query -W -f='${Version}' qt6-base-dev)
[[ $host == "$version"+* ]] || { echo "the host Qt is $host, not $version" >&2; exit 1; }

mkdir -p "$work/src"
cd "$work/src"
orig="qt6-base_${version}+dfsg.orig.tar.xz"
debian="qt6-base_${debian_version}.debian.tar.xz"
if [[ -n $sources ]]; then
  cp "$sources/$orig" "$sources/$debian" .
elif [[ ! -f $orig || ! -f $debian ]]; then
  # Only the files: dpkg-source would apply every patch, cross.patch too.
  apt-get source --download-only "qt6-base=$debian_version" || {
    echo "apt-get source needs a deb-src entry for bookworm (e.g. 'Types: deb deb-src' in" >&2
    echo "/etc/apt/sources.list.d/debian.sources, then apt-get update), or pass --sources DIR" >&2
    exit 1
  }
fi

tree="$work/src/qtbase-everywhere-src-$version"
rm -rf "$tree"
tar -xJf "$orig"
[[ -d $tree ]] || { echo "$orig did not unpack to $(basename "$tree")" >&2; exit 1; }
tar -C "$tree" -xJf "$debian"

# The series must be the one the tarball was built from: every patch applied
# here in its order, and nothing else but the two left out.
mapfile -t series < <(grep -v -e '^\s*#' -e '^\s*$' "$tree/debian/patches/series" | awk '{print $1}')
kept=()
for patch in "${series[@]}"; do
  [[ " ${left_out[*]} " == *" $patch "* ]] || kept+=("$patch")
done
if [[ "${kept[*]}" != "${patches[*]}" ]]; then
  echo "debian/patches/series is not the expected one:" >&2
  printf '  %s\n' "${series[@]}" >&2
  exit 1
fi
for patch in "${patches[@]}"; do
  echo "Applying $patch"
  patch -d "$tree" -p1 --forward --quiet <"$tree/debian/patches/$patch"
done

rm -rf "$work/build" "$prefix"
mkdir -p "$work/build"
cd "$work/build"
"$tree/configure" \
  -prefix "$prefix" -release -shared -xplatform win32-g++ \
  -nomake tests -nomake examples -qt-host-path /usr \
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion \
  -no-icu -no-dbus -no-opengl -no-zstd \
  -no-feature-tabletevent -no-feature-vulkan -no-feature-sql -no-feature-network \
  -no-feature-xml -no-feature-printsupport \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
     -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
nice -n 10 cmake --build . --parallel 2
cmake --install .

# The compiler's run-time, which the Qt DLLs and every program load.
cp /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll \
   /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll \
   /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$prefix/bin/"

tar -C "$work" -cJf "$work/qt${version}-mingw64.tar.xz" "qt${version}-mingw64"
echo "Qt $version for MinGW-w64: $prefix"
echo "Tarball: $work/qt${version}-mingw64.tar.xz (QUINTARA_QT_MINGW=... ./test.sh --windows uses it)"
