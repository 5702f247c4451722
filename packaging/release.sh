#!/bin/sh
# make release: the release's files in dist/, built from the committed tree
# (git archive HEAD) in a folder of their own: the Debian package, the
# Windows zip and installer, the web site as a .tar.gz, and SHA256SUMS.
# Built again from the same commit, anywhere and at any time, they come out
# the same: every time in them is the commit's (SOURCE_DATE_EPOCH), no build
# folder is named in them (-ffile-prefix-map), the archives list their files
# in one order with one owner, and the Windows programs carry no link time.
set -eu
top=$(pwd)
jobs=${JOBS:-8}
version=$(sed -n '1s/^quarven (\([^)]*\)).*/\1/p' debian/changelog)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
work=$(mktemp -d "${TMPDIR:-/tmp}/quarven-release-XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/quarven-$version
mkdir -p "$tree"
git archive --format=tar HEAD | tar -x -C "$tree"
map="-ffile-prefix-map=$tree=."
dist=${DIST:-$top/dist}
rm -rf "$dist"
mkdir -p "$dist"
log() { echo "release: $*"; }

# Files as the commit has them, for the archives.
stamp() { find "$@" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }

log "the Debian package"
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs" DEB_CFLAGS_MAINT_APPEND="$map" \
   DEB_CXXFLAGS_MAINT_APPEND="$map" dpkg-buildpackage -us -uc -b >"$work/deb.log" 2>&1) ||
  { tail -40 "$work/deb.log"; exit 1; }
cp "$work/quarven_${version}_"*.deb "$dist/"
rm -f "$dist"/quarven-dbgsym_*

log "the Windows programs"
windows=$work/windows
cmake -S "$tree" -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/MingwW64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DQUARVEN_WERROR=ON -DQUARVEN_SANITIZE=OFF \
  -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" -DCMAKE_RC_FLAGS="" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,--no-insert-timestamp" \
  -DCMAKE_MODULE_LINKER_FLAGS="-Wl,--no-insert-timestamp" >"$work/windows.log" 2>&1
cmake --build "$windows" -j "$jobs" >>"$work/windows.log" 2>&1 || { tail -40 "$work/windows.log"; exit 1; }
name=quarven-$version-windows-x64
(cd "$windows" && stamp quarven.exe quarven-window.exe README.txt && rm -f "$name.zip" &&
   zip -q -X "$name.zip" quarven.exe quarven-window.exe README.txt)
cp "$windows/$name.zip" "$windows/$name.msi" "$dist/"

log "the web site"
web=$work/web
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} emcmake cmake -S "$tree" -B "$web" \
  -DQUARVEN_WERROR=ON -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" >"$work/web.log" 2>&1
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} cmake --build "$web" -j "$jobs" \
  >>"$work/web.log" 2>&1 || { tail -40 "$work/web.log"; exit 1; }
site=quarven-$version-web
cp -r "$web/site" "$work/$site"
stamp "$work/$site"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mode=u+rw,go+r-w,a-s \
  --mtime="@$SOURCE_DATE_EPOCH" -cf - "$site" | gzip -9n >"$dist/$site.tar.gz"

(cd "$dist" && sha256sum -- *.deb *.zip *.msi *.tar.gz >SHA256SUMS)
log "dist/ holds:"
cat "$dist/SHA256SUMS"
