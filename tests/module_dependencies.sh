#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the layers and modules of src/ include one another in one
# direction only: src/core/<module> includes only the core modules listed for
# it below and no Qt; src/ui/<module> includes the core and the ui modules
# listed for it. Prints each include against this as file:line: include:
# reason, and exits non-zero when there is any.
#   tests/module_dependencies.sh [src folder]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"

# Each folder and the folders it may include besides itself; core/* stands
# for every core module.
allowed='
core/platform
core/rules        core/platform
core/workflow     core/platform core/rules
core/favorites    core/platform
core/app          core/platform core/rules core/workflow core/favorites
ui/kit            core/platform
ui/rows           core/*
ui/cli            core/* ui/kit
ui/favorites      core/* ui/kit
ui/table_editor   core/* ui/kit ui/rows
ui/history        core/* ui/kit
ui/main_window    core/* ui/kit ui/rows ui/cli ui/favorites ui/table_editor ui/history
'

grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' core ui |
  awk -v allowed="$allowed" '
    BEGIN {
      n = split(allowed, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (split(lines[i], word, /[[:space:]]+/) == 0) continue
        known[word[1]] = 1
        for (j = 2; j in word; j++) may[word[1], word[j]] = 1
      }
    }
    function folder_of(path,   parts) {
      split(path, parts, "/")
      return parts[1] "/" parts[2]
    }
    function fail(reason) { print "src/" $0 ": " reason; failures++ }
    {
      split($0, field, ":")
      folder = folder_of(field[1])
      if (!(folder in known)) { fail("the folder " folder " is missing from the table of module_dependencies.sh"); next }
      if (match($0, /<(Q|qt)[^>]*>/)) {
        if (folder ~ /^core\//) fail("Qt in the core folder " folder)
        next
      }
      if (!match($0, /"(core|ui)\/[^"\/]+\//)) next
      target = substr($0, RSTART + 1, RLENGTH - 2)
      if (target == folder || may[folder, target]) next
      if (target ~ /^core\// && may[folder, "core/*"]) next
      fail(folder " may not include " target)
    }
    END {
      if (failures) { print failures " include(s) against the module dependencies"; exit 1 }
      print "The layers and modules of src/ include one another as the table allows."
    }'
