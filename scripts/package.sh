#!/usr/bin/env bash
# Builds the Debian package for distribution: a release build without the vendor's services and
# without environment overrides of the build settings, with Debian's hardening flags, packed by
# CPack (dependencies from dpkg-shlibdeps) and checked by lintian. The package lands in
# build/package/.
#   bash scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build="$root/build/package"

# The compiler and linker flags Debian builds its own packages with (hardening included).
eval "$(dpkg-buildflags --export=sh)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQM_VENDOR_SERVICES=OFF -DQM_ENV_OVERRIDES=OFF -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF \
    -Wno-dev --no-warn-unused-cli >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB -B "$build")
deb=$(ls -t "$build"/*.deb | head -n 1)
echo "== $deb"
dpkg-deb -f "$deb" Package Version Depends Recommends Suggests
echo "== lintian"
lintian --fail-on error "$deb"
