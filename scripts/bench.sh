#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them at full size. Each prints its figures
# one per line as "name: value unit", and each comparison with a baseline measured in the same
# run as "name: ratio". Extra arguments go to the engine benchmark (e.g. "scan rename").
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
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target qm_engine_bench qm_kit_bench qm_ui_bench qm_services_bench \
    qm_cli_bench
export QT_QPA_PLATFORM=offscreen
"$build/bin/qm_engine_bench" "$@"
"$build/bin/qm_kit_bench"
"$build/bin/qm_ui_bench"
"$build/bin/qm_services_bench"
"$build/bin/qm_cli_bench"
