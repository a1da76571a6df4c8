#!/usr/bin/env bash
# Every part header of the device says, in its first comment, what the part owns and
# which verbs change it:
#
#   // Owns: the icons, in the order they were added.
#   // Changed by: Notify and WindowGone (the icons), Picture (...).
#   // Tells: ...                                   (optional: another field)
#
# This check fails when such a "Changed by:" names a verb that its header does not
# declare, which is how the list drifts when a verb is renamed or removed. The
# verbs are the capitalised words from "Changed by:" to the end of the comment or
# the next field ("Word:" at a line's start); what is in parentheses is a note and
# is skipped. A list that names no verb must say "nothing".
#
#   part_headers_check.sh FOLDER|HEADER...   (ctest gives it device/: every header
#                                             beneath)
set -euo pipefail

(($# > 0)) || { echo "usage: $0 FOLDER|HEADER..." >&2; exit 2; }
headers=()
for arg in "$@"; do
  if [[ -d $arg ]]; then
    mapfile -t -O "${#headers[@]}" headers < <(find "$arg" -name '*.h' | sort)
  else
    headers+=("$arg")
  fi
done

# The text after "Changed by:" up to the end of its comment block or the next
# field, on one line, without the comment marks.
changed_by() {
  awk '
    !in_list && /Changed by:/ { in_list = 1; sub(/.*Changed by:/, ""); print; next }
    in_list && (!/^[[:space:]]*\/\// || /^[[:space:]]*\/\/[[:space:]]*[A-Z][a-z]+( [a-z]+)*:/) { exit }
    in_list { sub(/^[[:space:]]*\/\//, ""); print }
  ' "$1" | tr '\n' ' '
}

# The list's verbs, one a line: parenthesised notes dropped (innermost first, so
# nested ones go too), then the capitalised words.
verbs_of() {
  local list=$1
  while [[ $list =~ \([^\(\)]*\) ]]; do list=${list//"${BASH_REMATCH[0]}"/ }; done
  grep -oE '\b[A-Z][A-Za-z0-9_]*\b' <<<"$list" || true
}

# Whether `header` declares a function named `verb`: a type (or & or *) then the
# name and its parenthesis, outside comments. A call in an inline body (after a
# dot, an arrow, a brace or `return`) is no declaration.
declares() {
  local header=$1 verb=$2
  sed -e 's://.*$::' -e 's/\breturn\b/;/g' "$header" |
    grep -E "[A-Za-z0-9_>&*][[:space:]]+[&*]?${verb}[[:space:]]*\(" >/dev/null  # -q would stop sed mid-file, failing the pipe
}

failures=0 checked=0
for header in "${headers[@]}"; do
  grep -q "Changed by:" "$header" || continue
  checked=$((checked + 1))
  list=$(changed_by "$header")
  mapfile -t verbs < <(verbs_of "$list")
  if ((${#verbs[@]} == 0)); then
    if ! grep -qw nothing <<<"$list"; then
      echo "$header: its \"Changed by:\" names no verb and does not say \"nothing\"" >&2
      failures=$((failures + 1))
    fi
    continue
  fi
  for verb in "${verbs[@]}"; do
    if ! declares "$header" "$verb"; then
      echo "$header: \"Changed by:\" names $verb, which the header does not declare" >&2
      failures=$((failures + 1))
    fi
  done
done

# A check that found no list at all has checked nothing: a wrong folder, say.
if ((checked == 0)); then
  echo "no header with a \"Changed by:\" among the ${#headers[@]} found in $*" >&2
  exit 1
fi
if ((failures > 0)); then
  echo "$failures verb(s) named that are not declared, in $checked headers checked" >&2
  exit 1
fi
echo "$checked part headers: every verb their \"Changed by:\" names is declared"
