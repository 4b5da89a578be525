#!/usr/bin/env bash
# Checks every relative link of README.md and docs/*.md: the file it names
# must exist, and a "#part" must be a heading of that file (as GitHub names
# a heading: lower case, punctuation dropped, blanks as "-").
#   bash scripts/check-doc-links.sh     (exit 1 naming each broken link)
set -euo pipefail
cd "$(dirname "$0")/.."

# The anchors of one Markdown file, one a line.
anchors() {
  grep -E '^#{1,6} ' "$1" | sed -E 's/^#+ +//' | tr 'A-Z' 'a-z' |
    sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

broken=0
for doc in README.md docs/*.md; do
  dir="$(dirname "$doc")"
  # Every "](target)" of the file, outside code spans.
  while IFS= read -r target; do
    case "$target" in
      http://*|https://*|mailto:*) continue ;;
    esac
    file="${target%%#*}"
    part=""
    [[ "$target" == *"#"* ]] && part="${target#*#}"
    if [ -z "$file" ]; then
      path="$doc"
    else
      path="$dir/$file"
    fi
    if [ ! -e "$path" ]; then
      echo "$doc: link to a missing file: $target" >&2
      broken=1
      continue
    fi
    if [ -n "$part" ] && ! anchors "$path" | grep -qxF -- "$part"; then
      echo "$doc: link to a missing heading: $target" >&2
      broken=1
    fi
  done < <(sed -E 's/`[^`]*`//g' "$doc" | grep -oE '\]\([^) ]+\)' | sed -E 's/^\]\(//; s/\)$//')
done
if [ "$broken" -eq 0 ]; then
  echo "check-doc-links: every link resolves"
fi
exit "$broken"
