#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs one of them.
# Usage: tools/fuzz.sh <target> <seconds>
# The run starts from a copy of the target's seed corpus (build/fuzz/corpus/<target>), so the
# inputs it finds never land in the source tree; crashes go to build/fuzz/crashes/<target>/.
# The build runs at most FUZZ_BUILD_JOBS (2) compile jobs. A target's own libFuzzer flags, one a
# line, stand in <name>.options beside its seed folder.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 <target> <seconds>" >&2
  exit 2
fi
target=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DLOMB_FUZZ=ON -DLOMB_TESTS=OFF >/dev/null
cmake --build "$build" --target "$target" -j "${FUZZ_BUILD_JOBS:-2}"

# The seed corpus is the CORPUS folder the target was registered with: tests/fuzz-corpus/<name>
# beside it, where <name> is the target's name without "_fuzz".
seeds=$(find "$root" -path "$root/build" -prune -o -type d -path "*/tests/fuzz-corpus/${target%_fuzz}" -print | head -n 1)
corpus=$build/corpus/$target
crashes=$build/crashes/$target
mkdir -p "$corpus" "$crashes"
options=()
if [ -n "$seeds" ]; then
  cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  if [ -f "$seeds.options" ]; then
    mapfile -t options < <(grep -v '^[[:space:]]*\(#\|$\)' "$seeds.options")
  fi
fi

# fontconfig and cairo keep process-wide caches that LeakSanitizer would report at exit, as in
# the tests.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/platform/gdi/tests/lsan.supp}"
"$build/fuzz/$target" "${options[@]}" -max_total_time="$seconds" -artifact_prefix="$crashes/" "$corpus"
