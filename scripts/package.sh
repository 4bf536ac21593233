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

# The compiler and linker flags Debian builds its own packages with, every hardening feature
# included (bind-now is not among the defaults). CMake reads CFLAGS, CXXFLAGS and LDFLAGS only at
# a build folder's first configuration and never reads CPPFLAGS (where _FORTIFY_SOURCE is), so
# all of them are given to it as its own settings.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQM_VENDOR_SERVICES=OFF -DQM_ENV_OVERRIDES=OFF -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF \
    "-DCMAKE_C_FLAGS=$CPPFLAGS $CFLAGS" "-DCMAKE_CXX_FLAGS=$CPPFLAGS $CXXFLAGS" \
    "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" "-DCMAKE_SHARED_LINKER_FLAGS=$LDFLAGS" \
    "-DCMAKE_MODULE_LINKER_FLAGS=$LDFLAGS" -Wno-dev --no-warn-unused-cli >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB -B "$build")
deb=$(ls -t "$build"/*.deb | head -n 1)
echo "== $deb"
dpkg-deb -f "$deb" Package Version Depends Recommends Suggests
echo "== hardening"
python3 "$root/tests/packaging/hardening_check.py" "$deb"
echo "== lintian"
# Pedantic and clean: what lintian still says and the package means is overridden, with the
# reason, in packaging/lintian-overrides.in.
lintian --pedantic --fail-on error,warning,info,pedantic "$deb"
