#!/usr/bin/env bash
# Builds the Debian package: package.sh [BUILD_DIR] (default build-deb). Only the two programs
# are built (Release, with Debian's hardening flags from dpkg-buildflags); the .deb lands in
# BUILD_DIR and its path is the last line printed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build-deb}"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# CMake reads no CPPFLAGS: the preprocessor's hardening (_FORTIFY_SOURCE) goes with CXXFLAGS.
cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DCMAKE_INSTALL_PREFIX=/usr -DPELTARO_BUILD_TESTS=OFF -DPELTARO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
(cd "$dir" && cpack -G DEB >/dev/null)
ls -t "$dir"/peltaro_*.deb | head -1
