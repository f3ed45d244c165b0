#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh              plain build in build/
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./test.sh --tsan       ThreadSanitizer build of the scene's tests in build-tsan/, running the
#                          levels played side by side on two threads
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh

dir=build
# CI builds the benchmarks without running them (.ci/run sets WUMPET_BENCH_LTO=OFF).
flags=(-DWUMPET_BENCH_LTO="${WUMPET_BENCH_LTO:-ON}")
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags=(-DWUMPET_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DWUMPET_BENCH=OFF)
  # intercept_tls_get_addr=0: Debian 12's ASan guesses the bounds of a library's thread-local block
  # from the 16 bytes before it when the block starts 16 bytes into a page, reads the allocator's
  # own header there, and the leak checker's tracer then crashes scanning that made-up range.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
fi
jobs=$(nproc)
if [ "${1:-}" = "--tsan" ]; then
  cmake -S . -B build-tsan -G Ninja -DWUMPET_TSAN=ON -DWUMPET_BENCH=OFF -DWUMPET_BUNDLE=OFF >/dev/null
  cmake --build build-tsan -j "$jobs" --target test_scene
  export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
  export TSAN_OPTIONS="halt_on_error=1:exitcode=66"
  exec build-tsan/tests/test_scene --gtest_brief=1 --gtest_filter='TwoLevels.*'
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
# Tests render headless and play through OpenAL Soft's null output: nothing needs a display or a sound card.
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
if ! ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300; then
  # LeakSanitizer's tracer now and then crashes at exit after every test of a program has passed
  # (seen twice so far, in different programs). Only such failures are run
  # again, once; any test failure, leak or sanitizer report fails at once.
  if [ "$dir" = build-asan ] && python3 scripts/tracer-only-failures.py "$dir/Testing/Temporary/LastTest.log"; then
    ctest --test-dir "$dir" --output-on-failure --rerun-failed --timeout 300
  else
    exit 1
  fi
fi
# What the walk of the screens and the bad play of the levels covered, for the run's log.
grep -h -E '^(crawled |bad play: )' "$dir/Testing/Temporary/LastTest.log" || true
