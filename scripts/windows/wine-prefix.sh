#!/usr/bin/env bash
# Makes a 64-bit wine prefix that looks, where the program cares, like a
# Windows user's:
#   - C:\windows\Fonts holds TrueType fonts (wine's Tahoma, and Liberation
#     and DejaVu from Debian), as a real Windows keeps its fonts there;
#   - the local application-data folder has its Temp folder, as on Windows
#     (wine 8 keeps TEMP elsewhere, so the report's folder would be missing).
#
#   wine-prefix.sh DIR
#
# A prefix that is already there is brought up to date, not made anew.
set -euo pipefail
prefix=${1:?usage: wine-prefix.sh DIR}

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
if [[ ! -f $prefix/system.reg ]]; then
  mkdir -p "$prefix"
  # No display: wine must not try to show its set-up window.
  DISPLAY='' wineboot --init >/dev/null 2>&1
  wineserver --wait
fi

fonts="$prefix/drive_c/windows/Fonts"
mkdir -p "$fonts"
for font in /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
            /usr/share/fonts/truetype/liberation2/*.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf; do
  [[ -f $font ]] && ln -sf "$font" "$fonts/"
done

# Wine names the Windows user after the Unix one.
user=$(id -un)
mkdir -p "$prefix/drive_c/users/$user/AppData/Local/Temp"
