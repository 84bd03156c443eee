#!/usr/bin/env bash
# Installs everything PELTARO needs to build, run and test on Debian 12.
# Idempotent: packages already present are not installed again.
set -euo pipefail

packages=(
    build-essential cmake g++ ninja-build ccache clang-14 libclang-rt-14-dev
    qt6-base-dev libgl-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev qt6-translations-l10n
    qt6-tools-dev qt6-l10n-tools
    libgtest-dev libgmock-dev libbenchmark-dev
    libcli11-dev nlohmann-json3-dev
    locales python3
    fonts-liberation
    cups printer-driver-cups-pdf poppler-utils libcups2-dev
    desktop-file-utils appstream lintian fakeroot dpkg-dev
    xvfb xauth x11-apps xdotool imagemagick
)

# One query for all the packages (one per package took a second of CPU at every run).
declare -A installed=()
while read -r name status; do
    if [ "$status" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
    if [ -z "${installed[$p]:-}" ]; then missing+=("$p"); fi
done

if ((${#missing[@]})); then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
