#!/bin/sh
# rename.sh TREE [FOLDERS...]: applies rename.sed to the .cpp/.h files of TREE's folders (default: src tests tools bench), rewriting only the files it changes.
s="$(cd "$(dirname "$0")" && pwd)/rename.sed"; t="${1:-.}"; [ $# -gt 0 ] && shift; cd "$t" && find ${*:-src tests tools bench} -type f \( -name '*.cpp' -o -name '*.h' \) -exec sh -c 'for f; do sed -E -f "$0" "$f" | cmp -s - "$f" || sed -E -i -f "$0" "$f"; done' "$s" {} +
