#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (preset "fuzz") and runs each one
# for a while on its seeds: the lesson parser, the message catalogue reader,
# the settings loader and the progress import. Crashes are written to build/fuzz/findings/.
#   scripts/fuzz.sh [seconds per harness, default 60]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-60}"
./scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel 2

build="$root/build/fuzz"
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/lesson" "$seeds/mo" "$seeds/settings" "$seeds/progress" "$build/findings"
cp fuzz/seeds/lesson/* "$seeds/lesson/"
cp fuzz/seeds/settings/* "$seeds/settings/"
# A real export of the program and hand-made hostile files.
cp fuzz/seeds/progress/* "$seeds/progress/"
# The catalogues of the test fixtures and the nine delivered ones.
cp tests/data/i18n/*.mo "$seeds/mo/"
for mo in "$build"/locale/*/LC_MESSAGES/clavora.mo; do
  cp "$mo" "$seeds/mo/$(basename "$(dirname "$(dirname "$mo")")").mo"
done
# The file that used to overflow the stack at every start: 100,000 levels.
python3 -c 'import sys; d=100000; sys.stdout.write("{\"deep\": " + "["*d + "1" + "]"*d + "}")' \
  > "$seeds/settings/deep_nesting.json"

for name in lesson_parser mo_catalog settings progress_import; do
  case "$name" in
    lesson_parser) seed="$seeds/lesson" ;;
    mo_catalog) seed="$seeds/mo" ;;
    settings) seed="$seeds/settings" ;;
    progress_import) seed="$seeds/progress" ;;
  esac
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzz: $name for ${seconds}s"
  # The progress import's database lives in a temporary folder: in memory when
  # possible; a small quarantine keeps its many SQLite allocations cheap.
  TMPDIR="$(test -d /dev/shm && echo /dev/shm || echo "${TMPDIR:-/tmp}")" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=8:thread_local_quarantine_size_kb=64}" \
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=262144 -print_final_stats=1 \
    -artifact_prefix="$build/findings/${name}-" "$corpus" "$seed"
done

# The GIF block walk of the congratulation overlay: small real GIFs and the
# files made to keep a decoder busy (LZW bomb, huge picture on a 1 x 1 screen),
# written by fuzz/gif_seeds.py.
mkdir -p "$seeds/gif" "$build/corpus/gif_blocks"
python3 fuzz/gif_seeds.py "$seeds/gif"
echo "fuzz: gif_blocks for ${seconds}s"
"$build/fuzz/fuzz_gif_blocks" -max_total_time="$seconds" -max_len=262144 -print_final_stats=1 \
  -artifact_prefix="$build/findings/gif_blocks-" "$build/corpus/gif_blocks" "$seeds/gif"
