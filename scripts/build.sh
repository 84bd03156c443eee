#!/usr/bin/env bash
# Configures and builds one build directory: build.sh DIR [extra cmake arguments...]
# Uses ccache as the compiler launcher when it is installed (it only speeds up rebuilds).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"; shift
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" ${PELTARO_TARGETS:+--target $PELTARO_TARGETS}
