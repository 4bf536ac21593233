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
    libpcre2-dev libicu-dev libexiv2-dev libtag1-dev exiv2 locales
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# The order tests compare a Chinese and an English locale's collation.
wanted_locales=(zh_CN.UTF-8 en_US.UTF-8)
missing_locales=()
for l in "${wanted_locales[@]}"; do
    locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || missing_locales+=("$l")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
for l in "${missing_locales[@]}"; do
    "${sudo_cmd[@]}" sed -i -E "s/^# *(${l} UTF-8)/\\1/" /etc/locale.gen
done
[ ${#missing_locales[@]} -eq 0 ] || "${sudo_cmd[@]}" locale-gen
