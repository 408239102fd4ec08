#!/usr/bin/env bash
# Opt-in sweep (not part of ctest): compare the bit patterns of the normal
# quantile (9999 points), the normal tail areas (1801 points, both tails) and
# 100000 draws of the uniform generator with a gfortran build of the published
# single-precision algorithms. Needs gfortran. Prints "N lines, 0 differ".
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$here/../.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
gfortran "$here/normal_sweep.f90" -o "$tmp/ref"
g++ -std=c++20 -O2 -I"$top/src" "$here/normal_sweep.cpp" "$top/src/chronology/bootstrap.cpp" \
  "$top/src/chronology/biwgt.cpp" "$top/src/series/stats.cpp" "$top/src/series/io.cpp" \
  "$top/src/series/fmt.cpp" -o "$tmp/ours"
"$tmp/ref" > "$tmp/ref.out"
"$tmp/ours" > "$tmp/ours.out"
echo "$(wc -l < "$tmp/ref.out") lines, $(diff "$tmp/ref.out" "$tmp/ours.out" | grep -c '^<' || true) differ"
