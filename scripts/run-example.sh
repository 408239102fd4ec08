#!/usr/bin/env bash
# Run tovrin on the ring-width files of the current folder (called by example.sh).
set -euo pipefail
bin="$(cd "$(dirname "$0")/.." && pwd)/build/apps/tovrin"
"$bin" < /dev/null
