#!/usr/bin/env bash
# lombprint on the estimates of FormulaShapes.h (calc_shape_document): chains and circles of
# summary formulas through sub-projects, the items of one sub-project, or both in turn, listed in
# the order they name each other or against it, and the same objects with formulas that name
# nothing; each formula without a fault, naming what no object holds, dividing by zero, naming
# what a second object holds, or each in turn. Says each run's wall and processor time (user +
# system), peak resident memory and exit status: a chain prints (0; a name two objects hold is
# warned of on standard error), a circle or a fault is refused (1, named on standard error).
# Printing is most of a printed run's time (each form for every sub-project), so the estimates
# that print are printed only up to PRINT_MAX objects (1000 by default); those refused, which
# print nothing, at every size. A run is stopped after LIMIT seconds (120 by default; status 124).
# Usage: bench/calc/lombprint_shapes.sh [sizes...]   (1000 10000 by default)
# BUILD names the release build folder (default build/release); SKIP_BUILD=1 runs what it holds.
# FAULTS lists the faults to run (all by default), e.g. FAULTS=none.
set -euo pipefail
cd "$(dirname "$0")/../.."
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1000 10000)
[ -x /usr/bin/time ] || {
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends time
}

build=${BUILD:-build/release}
if [ -z "${SKIP_BUILD:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
  cmake --build "$build" --target lombprint fvegn30 lomb_data calc_shape_document >/dev/null
fi
dir=$PWD/$build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-13s %-8s %-9s %-8s %6s %8s %8s %8s %s\n' holder links order fault n wall_s cpu_s \
  peak_MB status
for n in "${sizes[@]}"; do
  for fault in ${FAULTS:-none missing division shared each}; do
    for holder in sub-projects items mixed; do
      for links in none chain circle; do
        # Refused: a circle, or a formula that gives no figure; a shared name alone prints.
        prints=1
        [ "$links" = circle ] || [ "$fault" = missing ] || [ "$fault" = division ] ||
          [ "$fault" = each ] && prints=0
        [ "$prints" = 1 ] && [ "$n" -gt "${PRINT_MAX:-1000}" ] && continue
        for order in listed reversed; do
          "$dir/bench/calc_shape_document" "$holder" "$links" "$order" "$fault" "$n" \
            "$work/shape.tnd"
          rm -rf "$work/out" && mkdir "$work/out"
          status=0
          LD_LIBRARY_PATH=$dir/bin LOMB_HOME=$dir/bin /usr/bin/time -f "%e %U %S %M" \
            -o "$work/time" timeout "${LIMIT:-120}" "$dir/tools/lombprint" "$work/shape.tnd" \
            "$work/out" >/dev/null 2>"$work/err" || status=$?
          read -r wall user system kb < <(tail -n 1 "$work/time")
          printf '%-13s %-8s %-9s %-8s %6d %8s %8s %8d %s\n' "$holder" "$links" "$order" \
            "$fault" "$n" "$wall" "$(awk "BEGIN { print $user + $system }")" $((kb / 1024)) \
            "$status"
        done
      done
    done
  done
done
