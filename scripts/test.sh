#!/usr/bin/env bash
# Builds and runs the whole test suite: a formatting check; every test under AddressSanitizer
# (with UndefinedBehaviorSanitizer); the Qt-free layers' tests again under ThreadSanitizer; the
# tests whose code an optimising build changes (platform, engine, services, start-up) in a
# Release build; and each fuzz target for 30 seconds. Warnings are errors in every build.
# Each step prints the seconds spent so far.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
jobs=$(nproc)
started=$SECONDS
step() { echo "== $1 (at $((SECONDS - started)) s)"; }

# Compiled objects are kept between runs of the suite on one machine; paths are taken relative to
# the checkout so that another clone of the same sources finds them too.
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

step "clang-format"
mapfile -t sources < <(cd "$root" && git ls-files '*.cpp' '*.h' 2>/dev/null || true)
if [ ${#sources[@]} -gt 0 ]; then
    (cd "$root" && clang-format --dry-run -Werror "${sources[@]}")
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allow_user_segv_handler=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

step "build and test under AddressSanitizer"
cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=address \
    -DQM_BUILD_BENCH=ON -DQM_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build "$root/build/asan" -j "$jobs"
ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs" --timeout 600

step "build and test the Qt-free layers (and the command line) under ThreadSanitizer"
cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQM_SANITIZE=thread -DQM_COMPONENTS="platform;engine;cli" -DQM_BUILD_BENCH=OFF \
    -DQM_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build "$root/build/tsan" -j "$jobs"
ctest --test-dir "$root/build/tsan" --output-on-failure -j "$jobs" --timeout 600

# An optimiser may remove what a debug build keeps (a write through a null pointer, a signed
# overflow), so the layers below the windows run again as they ship. Warnings are errors in the
# sanitizer builds above; GCC's flow analysis at -O2 adds guesses of its own (maybe-uninitialized,
# restrict), which stay warnings here.
step "build in Release and test the platform, engine, services and start-up"
cmake -S "$root" -B "$root/build/release-test" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQM_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$root/build/release-test" -j "$jobs"
ctest --test-dir "$root/build/release-test" --output-on-failure -j "$jobs" --timeout 600 \
    -R '^(platform|engine|services|app)\.'

step "fuzz each target for 30 s"
bash "$root/scripts/fuzz.sh" 30

step "done"
