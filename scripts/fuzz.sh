#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on, the Qt-free layers only) and runs each for the given number of
# seconds (default 60), starting from its checked-in seed corpus. New inputs are kept under
# build/fuzz/corpus/, never in the seeds; an input that breaks a property or crashes is left as
# build/fuzz/crash-* (or leak-*, timeout-*) and ends the script with an error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build/fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQM_SANITIZE=address -DQM_FUZZ=ON -DQM_WERROR=ON -DQM_COMPONENTS="platform;engine;cli;services" \
    -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF \
    $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
targets=(fuzz_ini fuzz_startup_reply fuzz_file_name fuzz_code_page fuzz_journal fuzz_store
    fuzz_undo_repair fuzz_cli_args fuzz_preset)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The settings target writes and syncs a file per input: a memory file system keeps that quick.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
for target in "${targets[@]}"; do
    echo "== fuzz $target for $seconds s"
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    log="$build/$target.log"
    status=0
    (cd "$build" && "$build/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
        "$corpus" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1) || status=$?
    grep -E "stat::number_of_executed_units|property broken|^SUMMARY" "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$log"
        echo "fuzz target $target failed; the input is kept as $build/crash-*" >&2
        exit 1
    fi
done
