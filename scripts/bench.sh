#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them at full size. Each prints its figures
# one per line as "name: value unit", and each comparison with a baseline measured in the same
# run as "name: ratio", the median of alternated rounds, beside its A/A figure ("name_aa": the
# same code against itself in the same rounds) so that the machine's noise shows. Extra
# arguments go to the engine benchmark (e.g. "scan rename"). QM_CLI_VARIANTS="NAME=PATH ..."
# measures other builds of quillmark-cli in the command line's rounds; QM_BENCH_KEEP_FIXTURES=1
# keeps the window's 1,000,000-file folder for the next run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# The command line's peers, measured beside it; the program itself needs neither.
for peer in mmv rename; do
    if ! dpkg -s "$peer" >/dev/null 2>&1; then
        sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "$peer" >/dev/null
    fi
done
build="$root/build/release-bench"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=OFF \
    -DQM_BUILD_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --target qm_engine_bench qm_kit_bench qm_ui_bench qm_services_bench \
    qm_cli_bench qm_start_bench
export QT_QPA_PLATFORM=offscreen
# Other work on the machine moves every figure: the load is printed before and after.
load() { echo "load_average_1m: $(cut -d' ' -f1 /proc/loadavg)"; }
load
"$build/bin/qm_engine_bench" "$@"
"$build/bin/qm_kit_bench"
"$build/bin/qm_ui_bench"
"$build/bin/qm_start_bench"
"$build/bin/qm_services_bench"
variants=()
for variant in ${QM_CLI_VARIANTS:-}; do
    variants+=(--variant "$variant")
done
"$build/bin/qm_cli_bench" "${variants[@]}"
load
