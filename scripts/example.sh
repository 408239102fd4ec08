#!/usr/bin/env bash
# Install what is missing, build, and run tovrin on the example in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd examples
exec ../scripts/run-example.sh
