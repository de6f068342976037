#!/usr/bin/env bash
# Checks that the modules of src/ include one another in one direction only,
# and that Qt is included only by the Qt layers (the qt/ folders and shell/).
# Prints every include against this as file:line: include: reason, and exits
# non-zero when there is any.
#   tests/module_dependencies.sh [src folder]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}

# The folders of src/ and the modules each may include besides itself.
# A module folder without its qt/ subfolder is core: it includes no Qt.
app_includes="platform rules workflow favorites table_editor"
declare -A may_include=(
  # core
  [platform]=""
  [rules]="platform"
  [workflow]="platform rules"
  [favorites]="platform"
  [table_editor]="platform rules"
  [app]="$app_includes"
  # Qt layers
  [platform/qt]="platform"
  [favorites/qt]="platform platform/qt favorites app $app_includes"
  [table_editor/qt]="platform platform/qt rules table_editor app $app_includes"
  [shell]="*"
)

# The folder a path names, relative to src/: its module, or <module>/qt for
# what lies in the module's qt/ subfolder.
folder_of() {
  local path=$1 module=${1%%/*}
  [[ $path == "$module"/qt/* ]] && module+=/qt
  echo "$module"
}

is_qt_layer() { [[ $1 == */qt || $1 == shell ]]; }

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"]'
while IFS= read -r -d '' file; do
  relative=${file#"$src"/}
  folder=$(folder_of "$relative")
  if [[ -z ${may_include[$folder]+known} ]]; then
    fail "src/$relative: the folder $folder is missing from the table of $0"
    continue
  fi
  line_number=0
  while IFS= read -r line || [[ -n $line ]]; do
    line_number=$((line_number + 1))
    [[ $line =~ $include_pattern ]] || continue
    delimiter=${BASH_REMATCH[1]} included=${BASH_REMATCH[2]}
    where="src/$relative:$line_number: ${line#"${line%%[![:space:]]*}"}"
    if [[ $delimiter == '<' ]]; then
      if [[ $included == Q* || $included == qt* ]] && ! is_qt_layer "$folder"; then
        fail "$where: Qt in the core folder $folder"
      fi
      continue
    fi
    [[ $included == */* && -d $src/${included%%/*} ]] || continue  # not a module's header
    target=$(folder_of "$included")
    allowed=" ${may_include[$folder]} "
    if [[ $target != "$folder" && $allowed != *" * "* && $allowed != *" $target "* ]]; then
      fail "$where: $folder may not include $target"
    fi
  done <"$file"
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if ((failures > 0)); then
  echo "$failures include(s) against the module dependencies"
  exit 1
fi
echo "The modules of $src include one another as the table allows."
