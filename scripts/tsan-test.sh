#!/usr/bin/env bash
# Builds the tests that drive several programmer boxes from threads of their own with ThreadSanitizer, in a folder
# of its own, and runs just those: the gang (in process and through quillon-cli, which is the ThreadSanitizer build
# too), two Workbenches at once, a Workbench on a worker thread reporting to views another thread owns (as the
# window runs its operations), and the stations of the code database (the throwaway PostgreSQL server that ctest
# starts for them). Any report fails the run, the test program's own or a quillon-cli's it started: every report is
# also written below the build folder, and a report there fails the run even where a test did not look at the exit
# status of the program that printed it. The window, the benchmarks and every other test are left out to keep the
# time down.
#   scripts/tsan-test.sh            (build folder: build-tsan, or $QUILLON_TSAN_BUILD_DIR)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_TSAN_BUILD_DIR:-$top/build-tsan}
reports=$build/tsan-reports

# The test programs (and quillon-cli, which the gang's command-line tests run) and those of their tests that use
# threads.
targets=(quillon-cli test_operations test_cli test_codedb)
tests='^(WorkbenchThreadsTest|ThreadHandOverTest|HandedOverViewsTest|GangLogLinesTest|GangCliTest|codedb\.(DbStationsTest|DbGangTest|DbStationCliTest))\.'

rm -rf "$reports"
mkdir -p "$reports"
# halt_on_error: the first report ends the program with exitcode, which fails the test (or the test's run of
# quillon-cli). log_path: reports go to a file per process (report.PID) instead of standard error, so the check below
# sees those of every process, children included; they are printed there.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:exitcode=66:second_deadlock_stack=1:log_path=$reports/report}

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_WERROR=ON -DQUILLON_TSAN=ON \
      -DQUILLON_BUILD_GUI=OFF -DQUILLON_BUILD_BENCH=OFF
cmake --build "$build" -j 2 --target "${targets[@]}"
status=0
(cd "$build" && ctest -j 2 --output-on-failure -R "$tests") || status=$?

shopt -s nullglob
found=("$reports"/report.*)
if [ ${#found[@]} -gt 0 ]; then
  echo "== ThreadSanitizer reported in ${#found[@]} process(es):" >&2
  cat "${found[@]}" >&2
  exit 1
fi
exit "$status"
