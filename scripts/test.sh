#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in a normal build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer (a second build directory).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
if [ -x "$root/scripts/setup-printer.sh" ]; then "$root/scripts/setup-printer.sh"; fi

export QT_QPA_PLATFORM=offscreen

"$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure --timeout 900

"$root/scripts/build.sh" "$root/build-asan" -DPELTARO_SANITIZE=ON -DPELTARO_BUILD_BENCHMARKS=OFF \
    -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build-asan" --output-on-failure --timeout 1800 -LE nosan
