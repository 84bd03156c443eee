#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in the build of the shipped program
# (Release, Debian's hardening flags; its packaging tests pack this very build) and once under
# AddressSanitizer and UndefinedBehaviorSanitizer (a second build folder, only what its tests
# need); then runs the fuzz harnesses for a minute each, together, in a clang build of their own.
# The later builds compile at the lowest priority while the earlier phases run. Tests run as many
# at a time as the machine has cores (the sanitizer build's twice that many: its window tests, and
# its unit tests at the lowest priority); those that share a resource (an X display) take turns.
# Nothing is left in the user's home or in /tmp.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
source "$root/scripts/release-flags.sh"
jobs="$(nproc)"

export QT_QPA_PLATFORM=offscreen

# The sanitizer build runs beside the build of the program and its tests, and the sanitizer
# build's unit tests and the fuzz build beside its other tests, each at the lowest priority and in
# a process group of its own: the foreground phase goes at its own pace (the tests' timers and
# timeouts see a machine as idle as before), and the background job takes the CPU time that it
# leaves (the links at a build's end, the tests waiting on timers, child processes and the X
# server). A background job's output is shown when it is waited for; leaving the command early
# stops it.
background_pid=
stop_background() {
    if [ -n "$background_pid" ]; then kill -- "-$background_pid" 2>/dev/null || true; fi
}
trap stop_background EXIT
start_background() {  # start_background LOG COMMAND...
    local log="$1"; shift
    mkdir -p "$(dirname "$log")"
    setsid nice -n 19 "$@" >"$log" 2>&1 </dev/null &
    background_pid=$!
}
wait_background() {  # wait_background LOG
    local status=0
    # Nothing else of the command runs now: the build goes on at the usual priority, so that other
    # work on a busy machine does not starve it (raising a priority may need root: else it stays).
    renice -n 0 -g "$background_pid" >/dev/null 2>&1 || true
    wait "$background_pid" || status=$?
    background_pid=
    cat "$1"
    return "$status"
}

# Assertions on; -O1 (the sanitizers' own advice: the checks stay, the tests run several times
# faster than at -O0) and line tables only (-g1), enough for the sanitizers' stack traces.
# Linked by gold (binutils), which links these programs in a fifth of the default linker's time.
start_background "$root/build-asan/build.log" "$root/scripts/build.sh" "$root/build-asan" \
    -DPELTARO_SANITIZE=ON -DPELTARO_BUILD_BENCHMARKS=OFF \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
    "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS -fuse-ld=gold"

"$root/scripts/build.sh" "$root/build" "${release_args[@]}"
ctest --test-dir "$root/build" --output-on-failure --timeout 900 --parallel "$jobs"

wait_background "$root/build-asan/build.log"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The sanitizer tests run in two parts at once. The window tests and the other tests without the
# label unit spend most of their time waiting (timers, X servers, child processes): they run in
# the foreground. Beside them, at the lowest priority like the builds, run the unit tests, which
# compute (the libraries and the command-line tool), and then the fuzz build. The private homes
# of both parts are reset once, before either starts.
ctest --test-dir "$root/build-asan" --output-on-failure --timeout 60 -R '^test_homes$'
# The libFuzzer harnesses of tests/fuzz, in a clang build of their own, compiled as fuzzing
# builds usually are: -O1 with line tables, assertions on.
start_background "$root/build-asan/unit-tests.log" bash -c '
    root="$1"; jobs="$2"; status=0
    ctest --test-dir "$root/build-asan" --output-on-failure --timeout 1800 --parallel "$jobs" \
        -L unit -LE nosan -FS test_homes || status=$?
    PELTARO_TARGETS=fuzzers "$root/scripts/build.sh" \
        "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++-14 -DPELTARO_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" \
        -DPELTARO_BUILD_UI=OFF -DPELTARO_BUILD_TESTS=OFF -DPELTARO_BUILD_BENCHMARKS=OFF || status=$?
    exit "$status"' sh "$root" "$jobs"
ctest --test-dir "$root/build-asan" --output-on-failure --timeout 1800 --parallel "$jobs" \
    -LE 'unit|nosan' -FS test_homes

wait_background "$root/build-asan/unit-tests.log"
# The fuzz harnesses, 60 s each and all three at once, with the machine to themselves; a crash,
# a failed assertion or a broken property fails the command. New corpus entries and crash
# reproducers stay in build-fuzz (the committed seeds are only read).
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
