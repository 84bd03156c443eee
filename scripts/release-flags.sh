# Sourced by the build scripts: sets release_args, the CMake arguments of the program as it is
# shipped (Release, Debian's hardening flags from dpkg-buildflags, installed under /usr). The
# window program of run.sh, the build of the tests and the Debian package are all made with
# them, so the tests check the very program that is packaged.
# No -g: the package strips the programs anyway, and debug information would double the time
# of compiling the Qt files.
eval "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
strip_debug() {
    local out=() flag
    for flag in $1; do [ "$flag" = -g ] || out+=("$flag"); done
    echo "${out[*]}"
}
# CMake reads no CPPFLAGS: the preprocessor's hardening (_FORTIFY_SOURCE) goes with CXXFLAGS.
release_args=(
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=$(strip_debug "$CPPFLAGS $CXXFLAGS")"
    "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS"
    -DCMAKE_INSTALL_PREFIX=/usr
)
