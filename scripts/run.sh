#!/usr/bin/env bash
# Installs what is needed, builds, and starts the window program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
exec "$root/build/app/peltaro_it" "$@"
