#!/usr/bin/env bash
# Installs what is needed, builds the window program alone (no tests, no benchmarks, in its own
# build folder build-run) and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/build-run"
"$root/scripts/setup.sh"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" \
    -DPELTARO_BUILD_TESTS=OFF -DPELTARO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target peltaro_it
exec "$dir/app/peltaro_it" "$@"
