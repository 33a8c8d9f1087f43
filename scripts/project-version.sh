#!/usr/bin/env bash
# Prints Quintara's version from the one place it is written, the project()
# line of the top-level CMakeLists.txt:  scripts/project-version.sh
set -euo pipefail
lists="$(cd "$(dirname "$0")/.." && pwd)/CMakeLists.txt"
version=$(sed -n 's/^project(Quintara VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$lists")
[[ -n $version ]] || { echo "$0: no project(Quintara VERSION ...) line in $lists" >&2; exit 1; }
echo "$version"
