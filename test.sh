#!/usr/bin/env bash
# Builds Quintara with its tests and runs them all:
#   ./test.sh            the suite, under English regional settings (en_US.UTF-8)
#                        and again under the users' Italian ones (it_IT.UTF-8)
#   ./test.sh --asan     the suite built with AddressSanitizer + UndefinedBehaviorSanitizer,
#                        under Italian regional settings
#   ./test.sh --tsan     the threaded suites built with ThreadSanitizer
#   ./test.sh --windows  the cross-build for Windows, its tests under wine and
#                        its installer (scripts/windows/lane.sh)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mode="${1:-}"
if [[ $mode == --windows ]]; then
  exec "$here/scripts/windows/lane.sh"
fi

"$here/scripts/ensure-packages.sh" build run test e2e

"$here/scripts/ensure-locales.sh"

options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON)
locales=(en_US.UTF-8 it_IT.UTF-8)
skip=()
case "$mode" in
  "") build="$here/build/test" ;;
  --asan)
    build="$here/build/asan"
    locales=(it_IT.UTF-8)
    options+=(-DQUINTARA_ASAN=ON)
    # The whole-process end-to-end runs of a week's log (label slow) check
    # files and verdicts, which the sanitizers do not change: left out.
    skip=(-LE slow)
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
    export LSAN_OPTIONS="suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ;;
  --tsan)
    build="$here/build/tsan"
    options+=(-DQUINTARA_TSAN=ON)
    # Qt is not built with the checker: what its own code does to memory is
    # not checked (it would be reported without a frame of ours), while its
    # threads and locks still count.
    tsan="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$here/tests/sanitizers"
    ;;
  *) echo "usage: ./test.sh [--asan|--tsan|--windows]" >&2; exit 2 ;;
esac

cmake -S "$here" -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
export QT_QPA_PLATFORM=offscreen
# Everything the end-to-end tests need was installed above: a missing tool
# is a failure, not a skip.
export QUINTARA_E2E_REQUIRED=1
if [[ $mode == --tsan ]]; then
  # The suites whose code runs on more than one thread: the window's load and
  # its hand-over, the load itself, the page written while its image is made,
  # and quintara-report's jobs, each log's with its image beside it (the
  # command is built with the checker too and halts on a report).
  TSAN_OPTIONS="$tsan/tsan.supp" ctest --output-on-failure --timeout 900 \
    -R 'tst_loadjob|tst_windowload|tst_reportpage|tst_reportcommand|tst_logtable|tst_logfileparser|tst_logtextreader|tst_runsummary'
else
  for locale in "${locales[@]}"; do
    echo "== the suite under $locale"
    LC_ALL=$locale LANG=$locale ctest --output-on-failure --timeout 900 -j"$(nproc)" "${skip[@]}"
  done
fi
