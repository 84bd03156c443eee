#!/usr/bin/env bash
# Installs what is needed, builds the window program alone (no tests, no benchmarks, in its own
# build folder build-run, with the flags of the package) and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
source "$root/scripts/release-flags.sh"
PELTARO_TARGETS=peltaro_it "$root/scripts/build.sh" "$root/build-run" "${release_args[@]}" \
    -DPELTARO_BUILD_TESTS=OFF -DPELTARO_BUILD_BENCHMARKS=OFF
exec "$root/build-run/app/peltaro_it" "$@"
