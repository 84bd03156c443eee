#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in a normal build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer (a second build directory); then runs the fuzz
# harnesses for a minute each, in a clang build of their own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

export QT_QPA_PLATFORM=offscreen

"$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure --timeout 900

"$root/scripts/build.sh" "$root/build-asan" -DPELTARO_SANITIZE=ON -DPELTARO_BUILD_BENCHMARKS=OFF \
    -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build-asan" --output-on-failure --timeout 1800 -LE nosan

# The libFuzzer harnesses of tests/fuzz, 60 s each, in a clang build of their own; a crash or a
# broken property fails the command. New corpus entries and crash reproducers stay in build-fuzz
# (the committed seeds are only read).
"$root/scripts/build.sh" "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++-14 -DPELTARO_FUZZ=ON \
    -DPELTARO_BUILD_UI=OFF -DPELTARO_BUILD_TESTS=OFF -DPELTARO_BUILD_BENCHMARKS=OFF
for name in input_grammar csv_reader data_file; do
    mkdir -p "$root/build-fuzz/corpus/$name" "$root/build-fuzz/artifacts"
    "$root/build-fuzz/tests/fuzz/fuzz_$name" -max_total_time=60 -print_final_stats=1 \
        -artifact_prefix="$root/build-fuzz/artifacts/$name-" \
        "$root/build-fuzz/corpus/$name" "$root/tests/fuzz/corpus/$name"
done
