#!/usr/bin/env bash
# Fails, listing file:line, when program code parses JSON (RapidJSON's readers) anywhere but in the door's files.
# RapidJSON is templates inlined where they are called, so no symbol shows a parse: this reads the text. Every other
# raw decoder is walled off by the objects' symbols (scripts/check-door-wall.py). Usage: check-outside-input.sh [root]
set -uo pipefail

# Files outside engine/door/ that are the door's own, each with why it still parses JSON.
allowed=(
    "src/net/ReplyDoor.cpp"            # parses server replies
    "src/lesson/UnsentResultsFile.cpp" # reads the results file an earlier run left
)

pattern='\b(ParseInsitu|ParseStream|Reader::Parse)\b|(\.|->)Parse *[(<]'

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || { echo "check-outside-input: no folder $root" >&2; exit 2; }

is_allowed() {
    case "$1" in engine/door/*) return 0 ;; esac
    local f
    for f in "${allowed[@]}"; do
        if [ "$f" = "$1" ]; then return 0; fi
    done
    return 1
}

folders=()
for d in engine src; do
    if [ -d "$d" ]; then folders+=("$d"); fi
done
if [ ${#folders[@]} -eq 0 ]; then
    echo "check-outside-input: neither engine/ nor src/ under $root" >&2
    exit 2
fi

# Line comments are dropped before matching (a "//" after a quote or colon, as in a URL, is kept).
hits=$(grep -rnE --exclude=CMakeLists.txt \
    "$pattern" "${folders[@]}" | sed -E 's#^([^:]+:[0-9]+:)(|.*[[:space:]])//.*$#\1\2#' | grep -E "^[^:]+:[0-9]+:.*($pattern)")

failed=0
used=()
while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file="${hit%%:*}"
    if is_allowed "$file"; then
        used+=("$file")
    else
        echo "$hit" | cut -c1-160
        failed=1
    fi
done <<< "$hits"
if [ $failed -ne 0 ]; then
    echo "check-outside-input: JSON parsed outside the door (above); read through engine/door/ instead" >&2
fi

# An allowed file that no longer parses JSON is dropped from the list, so the list stays the door's.
for f in "${allowed[@]}"; do
    [ -f "$f" ] || continue
    if ! printf '%s\n' "${used[@]}" | grep -qxF "$f"; then
        echo "check-outside-input: $f parses no JSON any more: drop it from the list in $0" >&2
        failed=1
    fi
done
exit $failed
