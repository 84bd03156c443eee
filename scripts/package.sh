#!/usr/bin/env bash
# Builds the Debian package.
#   package.sh [BUILD_DIR]          configures BUILD_DIR (default build-deb) with the flags of
#                                   the package (Release, Debian's hardening flags), builds only
#                                   the two programs and packs them
#   package.sh --from BUILD_DIR OUT packs the programs of an existing build folder into the
#                                   folder OUT, compiling nothing that is up to date (the test
#                                   command's build has the flags of the package)
# The path of the .deb is the last line printed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" = --from ]; then
    dir="${2:?usage: $0 --from BUILD_DIR OUT}"
    out="${3:?usage: $0 --from BUILD_DIR OUT}"
else
    dir="${1:-$root/build-deb}"
    out="$dir"
    source "$root/scripts/release-flags.sh"
    PELTARO_TARGETS= "$root/scripts/build.sh" "$dir" "${release_args[@]}" \
        -DPELTARO_BUILD_TESTS=OFF -DPELTARO_BUILD_BENCHMARKS=OFF
fi
cmake --build "$dir" --parallel "$(nproc)" --target peltaro_it peltaro-cli peltaro_packaging_files
mkdir -p "$out"
# Only the programs' install rules run: the tests and benchmarks of a test build install nothing.
(cd "$dir" && cpack -G DEB -B "$(realpath "$out")" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls -t "$out"/peltaro_*.deb | head -1
