#!/usr/bin/env bash
# Install what is missing, build, and run every test; then the same suite once
# more in a build with AddressSanitizer and UndefinedBehaviorSanitizer, where
# the readers' fuzz tests run more cases.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(cd build && ctest --output-on-failure -j "$(nproc)")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRIN_SANITIZE=ON -DTOVRIN_BENCH=OFF \
  > build-sanitize.log 2>&1 || { cat build-sanitize.log; exit 1; }
cmake --build build-sanitize -j "$(nproc)" >> build-sanitize.log 2>&1 || { tail -n 60 build-sanitize.log; exit 1; }
# a sanitizer finding exits with its own status, never with the program's 0 or 1
export ASAN_OPTIONS=exitcode=86:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
cd build-sanitize
TOVRIN_FUZZ_CASES=200 ctest --output-on-failure -j "$(nproc)"

# the chronology tests, the bootstrap on several threads among them, once
# more under ThreadSanitizer: any race it finds fails the run
cd ..
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRIN_TSAN=ON -DTOVRIN_BENCH=OFF \
  > build-tsan.log 2>&1 || { cat build-tsan.log; exit 1; }
cmake --build build-tsan -j "$(nproc)" --target chronology_tests >> build-tsan.log 2>&1 || { tail -n 60 build-tsan.log; exit 1; }
TSAN_OPTIONS="halt_on_error=1 exitcode=88" build-tsan/tests/chronology_tests
