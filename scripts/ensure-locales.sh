#!/usr/bin/env bash
# The regional settings the suites run under: English (United States) and
# the users' Italian, both UTF-8. Made when the system lacks them.
set -euo pipefail
for name in en_US it_IT; do
  if ! locale -a 2>/dev/null | grep -qi "^$name\.utf-\?8$"; then
    localedef -i "$name" -f UTF-8 "$name.UTF-8"
  fi
done
