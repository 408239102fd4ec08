#!/usr/bin/env bash
# Opt-in sweep (not part of ctest): compare what the format facility writes for
# 200000 pseudo-random reals with what gfortran's runtime writes for the same
# format text. Needs gfortran. Prints "N lines, 0 differ" on agreement.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$here/../.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
gfortran "$here/fmt_sweep.f90" -o "$tmp/ref"
g++ -std=c++20 -O2 -I"$top/src" "$here/fmt_sweep.cpp" "$top/src/series/fmt.cpp" -o "$tmp/ours"
"$tmp/ref" > "$tmp/ref.out"
"$tmp/ours" < "$tmp/ref.out"
