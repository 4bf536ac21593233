#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config clang-format ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libcurl4-openssl-dev libssl-dev ca-certificates openssl
    libjsoncpp-dev libqrencode-dev zlib1g-dev
    fonts-wqy-microhei
    xvfb xauth openbox
    libxcb1-dev libxcb-xfixes0-dev qt6-wayland weston
    python3
    clang libclang-rt-14-dev
    qt6-l10n-tools qt6-translations-l10n qt6-svg-dev
    desktop-file-utils appstream dpkg-dev fakeroot lintian help2man
    exfat-fuse exfatprogs ntfs-3g
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
