#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in the build of the shipped program
# (Release, Debian's hardening flags; its packaging tests pack this very build) and once under
# AddressSanitizer and UndefinedBehaviorSanitizer (a second build folder, only what its tests
# need); then runs the fuzz harnesses for a minute each, together, in a clang build of their own.
# Tests run as many at a time as the machine has cores; those that share a resource (an X
# display) take turns. Nothing is left in the user's home or in /tmp.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
source "$root/scripts/release-flags.sh"
jobs="$(nproc)"

export QT_QPA_PLATFORM=offscreen

"$root/scripts/build.sh" "$root/build" "${release_args[@]}"
ctest --test-dir "$root/build" --output-on-failure --timeout 900 --parallel "$jobs"

# Assertions on; -O1 (the sanitizers' own advice: the checks stay, the tests run several times
# faster than at -O0) and line tables only (-g1), enough for the sanitizers' stack traces.
"$root/scripts/build.sh" "$root/build-asan" -DPELTARO_SANITIZE=ON -DPELTARO_BUILD_BENCHMARKS=OFF \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build-asan" --output-on-failure --timeout 1800 --parallel "$jobs" -LE nosan

# The libFuzzer harnesses of tests/fuzz, 60 s each and all three at once, in a clang build of
# their own; a crash, a failed assertion or a broken property fails the command. Compiled as
# fuzzing builds usually are: -O1 with line tables, assertions on. New corpus entries and crash
# reproducers stay in build-fuzz (the committed seeds are only read).
PELTARO_TARGETS=fuzzers "$root/scripts/build.sh" "$root/build-fuzz" \
    -DCMAKE_CXX_COMPILER=clang++-14 -DPELTARO_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" \
    -DPELTARO_BUILD_UI=OFF -DPELTARO_BUILD_TESTS=OFF -DPELTARO_BUILD_BENCHMARKS=OFF
names=(input_grammar csv_reader data_file)
pids=()
for name in "${names[@]}"; do
    mkdir -p "$root/build-fuzz/corpus/$name" "$root/build-fuzz/artifacts"
    "$root/build-fuzz/tests/fuzz/fuzz_$name" -max_total_time=60 -print_final_stats=1 \
        -artifact_prefix="$root/build-fuzz/artifacts/$name-" \
        "$root/build-fuzz/corpus/$name" "$root/tests/fuzz/corpus/$name" \
        >"$root/build-fuzz/fuzz_$name.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!names[@]}"; do
    log="$root/build-fuzz/fuzz_${names[$i]}.log"
    if wait "${pids[$i]}"; then
        tail -n 12 "$log"
    else
        status=1
        cat "$log"
        echo "fuzz_${names[$i]} failed" >&2
    fi
done
exit "$status"
