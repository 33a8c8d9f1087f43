#!/usr/bin/env bash
# Builds the parser and report fuzzers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 60):
#   scripts/fuzz.sh [SECONDS]
# The seed corpus is copied into build/fuzz/corpus/, which grows from run to
# run; the repository is left as it is. Exits non-zero when a fuzzer finds a
# crash and prints the input that caused it. To keep one for good: fix the
# cause, then copy the input to fuzz/crashes/ so the fuzz_replay tests run it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "usage: $0 [SECONDS]" >&2
  exit 2
fi

bash "$here/scripts/ensure-packages.sh" build fuzz

build="$here/build/fuzz"
# libFuzzer only comes with clang; a folder once configured with another
# compiler keeps it, so start that one afresh.
if [[ -f $build/CMakeCache.txt ]] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINTARA_FUZZ=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzz_parser fuzz_report -j"$(nproc)"

# Symbolized stacks in the reports; any sanitizer finding ends the run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen

failed=()
for name in parser report; do
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  # Both harnesses read the same kind of input, so each starts from all seeds.
  for input in "$here"/fuzz/corpus/*/* "$here"/fuzz/crashes/*; do
    if [[ -f $input && $(basename "$input") != README* && ! -e $corpus/$(basename "$input") ]]; then
      cp "$input" "$corpus/"
    fi
  done
  echo "== fuzz_$name for ${seconds}s (corpus $corpus)"
  started="$artifacts/.started"
  touch "$started"
  # The progress lines go to the log only; the end of the run is shown.
  set +e
  "$build/fuzz/fuzz_$name" "$corpus" \
    -dict="$here/fuzz/logs.dict" -max_len=65536 -timeout=25 -max_total_time="$seconds" \
    -print_final_stats=1 -artifact_prefix="$artifacts/" >"$build/fuzz_$name.log" 2>&1
  status=$?
  set -e
  grep '^#[0-9]' "$build/fuzz_$name.log" | tail -n 1 || true
  if ((status == 0)); then
    grep -E '^(Done|stat::)' "$build/fuzz_$name.log" || true
  else
    failed+=("$name")
    tail -n 60 "$build/fuzz_$name.log"
    echo "fuzz_$name failed (exit $status); full output in $build/fuzz_$name.log. Crashing input:"
    find "$artifacts" -type f -newer "$started" -print
    echo "Reproduce with: $build/fuzz/fuzz_$name INPUT"
  fi
done

if ((${#failed[@]})); then
  echo "Crashes found by: ${failed[*]}" >&2
  exit 1
fi
echo "No crashes."
