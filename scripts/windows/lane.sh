#!/usr/bin/env bash
# The Windows lane, run by ./test.sh --windows:
#   1. cross-builds everything for 64-bit Windows (Release, MinGW-w64, the Qt
#      that shared/windows holds), where warnings are errors (CMakeLists.txt);
#   2. runs every test under wine, through CTest, under English and again
#      under Italian regional settings;
#   3. makes the installer and checks what it installs (installer-check.py, on
#      the end-to-end tests' harness).
# Everything lands in build/windows/; artefacts/ there keeps the installer, the
# report the installed program wrote and a screenshot of its window.
#
# The Qt is the tarball qt6.4.2-mingw64.tar.xz: $QUINTARA_QT_MINGW if set,
# otherwise shared/windows/ beside this clone or in the work folder.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
started=$SECONDS
# Wine takes its Windows locale, and with it the ANSI code page, from the Unix
# locale: in C.UTF-8 that is English (United States) and code page 1252,
# which the checks of the page's bytes expect.
export LC_ALL=C.UTF-8
unset LANGUAGE
step() { printf '\n=== %s (at %d s)\n' "$*" $((SECONDS - started)); }

step "Packages"
# build and run: the Linux quintara-report whose pages the Windows ones are compared with.
"$here/scripts/ensure-packages.sh" windows build run
"$here/scripts/ensure-locales.sh"

build="$here/build/windows"
qt="$build/qt6.4.2-mingw64"
prefix="$build/wineprefix"
out="$build/out"
artefacts="$build/artefacts"
mkdir -p "$build"

# Z:\... is how a Windows program under wine sees a Unix path.
winpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }

step "Qt for MinGW-w64"
if [[ ! -f $qt/lib/cmake/Qt6/Qt6Config.cmake ]]; then
  tarball=
  for candidate in "${QUINTARA_QT_MINGW:-}" "$here/../shared/windows/qt6.4.2-mingw64.tar.xz" \
                   /work/shared/windows/qt6.4.2-mingw64.tar.xz; do
    if [[ -n $candidate && -f $candidate ]]; then tarball=$candidate; break; fi
  done
  if [[ -z $tarball ]]; then
    echo "No qt6.4.2-mingw64.tar.xz: set QUINTARA_QT_MINGW, or build one with scripts/build-qt-mingw.sh" >&2
    exit 1
  fi
  echo "Unpacking $tarball"
  rm -rf "$qt"
  tar -C "$build" -xJf "$tarball"
fi

step "Wine prefix"
# A new prefix each run: the installer checks must start from a clean system.
if [[ -d $prefix ]]; then
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
fi
"$here/scripts/windows/wine-prefix.sh" "$prefix"
# Whatever runs in the prefix is ended with the lane.
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true' EXIT

step "Cross-build"
cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$here/scripts/windows/wine-run.sh;--prefix;$prefix;--path;$(winpath "$qt/bin")" \
  >/dev/null
nice cmake --build "$out" -j2 2>&1 | tee "$build/build.log"

# Under wine a test program now and then stands still until its time runs
# out, in a way no Linux run shows and a second run does not repeat: a test
# that runs out of time is run once more, and fails if it does so again.
step "Tests under wine, in English"
(cd "$out" && ctest --output-on-failure --timeout 900 -j2 --repeat after-timeout:2)

# The users' Italian regional settings; wine takes them from the Unix
# locale, and they keep code page 1252.
step "Tests under wine, in Italian"
(cd "$out" && LC_ALL=it_IT.UTF-8 ctest --output-on-failure --timeout 900 -j2 --repeat after-timeout:2)

step "Installer"
rm -f "$out"/Quintara-*-win64.exe
(cd "$out" && nice cpack -G NSIS)
installer=$(ls "$out"/Quintara-*-win64.exe)
mkdir -p "$artefacts"
cp "$installer" "$artefacts/"

step "The Linux report, to compare pages with"
if [[ -f $here/build/test/CMakeCache.txt ]]; then
  linux_build="$here/build/test"      # the Linux lane's build, when there is one
else
  linux_build="$build/linux"
  cmake -S "$here" -B "$linux_build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
nice cmake --build "$linux_build" -j2 --target quintara-report >/dev/null

step "What the installer installs"
python3 "$here/scripts/windows/installer-check.py" "$installer" "$prefix" "$linux_build/quintara-report" \
  "$here" "$artefacts" "$out/quintara.exe" "$out/quintara-report.exe"

suites=$(cd "$out" && ctest -N | sed -n 's/^Total Tests: //p')
size=$(stat -c %s "$installer")
step "Windows lane done"
printf 'Windows lane: %s tests under wine, installer %s of %s bytes (%s MB), %d s in all\n' \
  "$suites" "$(basename "$installer")" "$size" "$(awk -v b="$size" 'BEGIN { printf "%.1f", b / 1048576 }')" \
  $((SECONDS - started))
