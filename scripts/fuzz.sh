#!/usr/bin/env bash
# Builds the fuzz programs of fuzz/ with clang in build-fuzz/ and runs them all side by side for
# SECONDS each (20 unless given), each from a seed corpus it makes itself. Fails when any of them
# finds a crash, a leak, undefined behaviour, a time-out or runaway memory (the input that did it
# is kept as build-fuzz/fuzz/runs/<program>/crash-…; replay: build-fuzz/fuzz/<program> FILE), and
# when one leaves its scratch folder behind.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
bash scripts/install-deps.sh

dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DWUMPET_FUZZ=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target fuzz_programs

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=64:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
runs="$dir/fuzz/runs"
rm -rf "$runs"
mkdir -p "$runs/tmp"
# The programs' scratch folders go here, so that one left behind is seen.
export TMPDIR="$PWD/$runs/tmp"
names=()
pids=()
for program in "$dir"/fuzz/*Fuzz; do
  name=$(basename "$program")
  mkdir -p "$runs/$name/seeds" "$runs/$name/corpus"
  WUMPET_FUZZ_WRITE_SEEDS="$runs/$name/seeds" "$program" >/dev/null 2>&1
  # The parsers' own one-line reasons (stderr) are not wanted here; libFuzzer's reports still come.
  "$program" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -malloc_limit_mb=1024 -close_fd_mask=2 \
    -artifact_prefix="$runs/$name/" "$runs/$name/corpus" "$runs/$name/seeds" >"$runs/$name/log" 2>&1 &
  names+=("$name")
  pids+=($!)
done

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz $name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$runs/$name/log" || echo done)," \
      "$(grep -o 'cov: [0-9]*' "$runs/$name/log" | tail -1)"
  else
    failed=1
    echo "fuzz $name: FAILED (log: $runs/$name/log)"
    grep -A40 -m1 -E '^==[0-9]+==ERROR|runtime error|ERROR: libFuzzer' "$runs/$name/log" || tail -40 "$runs/$name/log"
  fi
done
left=$(ls -A "$runs/tmp")
if [ -n "$left" ]; then
  failed=1
  echo "fuzz: scratch folders left behind in $runs/tmp:" $left
fi
exit "$failed"
