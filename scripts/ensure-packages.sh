#!/usr/bin/env bash
# Installs the Debian packages of the given groups of scripts/packages.txt
# that are not installed yet; --print lists them instead:
#   scripts/ensure-packages.sh [--print] GROUP...
set -euo pipefail
list="$(cd "$(dirname "$0")" && pwd)/packages.txt"
print=
if [[ ${1:-} == --print ]]; then print=yes; shift; fi
if (($# == 0)); then
  echo "usage: $0 [--print] GROUP...  (groups: $(sed -n 's/^\[\(.*\)\].*/\1/p' "$list" | tr '\n' ' '))" >&2
  exit 2
fi

# A group asked for that the list does not have is a typo or a stale caller:
# installing nothing for it would only move the failure to a missing tool.
packages=()
for group in "$@"; do
  found=$(awk -v group="$group" '
    { sub(/#.*/, "") }
    /^\[/ { name = $0; gsub(/^\[|\][ \t]*$/, "", name); inside = (name == group); known = known || inside; next }
    inside { for (i = 1; i <= NF; i++) print $i }
    END { if (!known) exit 1 }' "$list") || {
    echo "$0: no group [$group] in $list" >&2
    exit 2
  }
  mapfile -t -O "${#packages[@]}" packages <<<"$found"
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk 'NF && !seen[$0]++')

if [[ -n $print ]]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
