#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UndefinedBehaviorSanitizer in its own folder and runs it.
# Any sanitizer report fails the run (UBSan does not recover; ASan and LeakSanitizer end the program). The window
# and the benchmarks are left out to keep the time down; the fuzz corpora are replayed as ordinary tests. The files
# compile in batches as in the normal build: compiled one by one, the sanitizer build took about 17 minutes of the
# test command, and what a sanitizer finds does not depend on how the files were batched.
#   scripts/sanitize-test.sh            (build folder: build-asan, or $QUILLON_ASAN_BUILD_DIR)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_ASAN_BUILD_DIR:-$top/build-asan}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_WERROR=ON \
      -DQUILLON_SANITIZE=ON -DQUILLON_BUILD_GUI=OFF -DQUILLON_BUILD_BENCH=OFF
cmake --build "$build" -j 2
cd "$build"
ctest -j 2 --output-on-failure
