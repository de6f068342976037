#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a translation file differs from what lupdate makes of the
# sources: a text added or changed in the code and not yet in the .ts, or a
# text in the .ts the code no longer has. Run `ninja update_translations`
# and translate the new texts to mend it.
# Usage: translations_current.sh LUPDATE SOURCE_DIR TS_FILE... -- LUPDATE_OPTION...
set -euo pipefail
lupdate=$1 src=$2
shift 2
ts_files=()
while [ "$1" != "--" ]; do ts_files+=("$1"); shift; done
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for ts in "${ts_files[@]}"; do
  copy="$work/$(basename "$ts")"
  cp "$ts" "$copy"
  "$lupdate" -silent "$@" "$src" -ts "$copy"
  if ! diff -u "$ts" "$copy"; then
    echo "$(basename "$ts") is not current with the sources: run 'ninja update_translations' and translate" >&2
    status=1
  fi
done
exit $status
