#!/usr/bin/env bash
# Makes the release archives in dist/, named by the CMake project's version:
#   koch-VERSION-windows-x86_64.zip  koch.exe (stripped), README.txt for Windows users, LICENSE.txt
#   koch_VERSION_ARCH.deb            the program, manual page, desktop entry, icons, license and
#                                    changelog (CPack)
#   koch-VERSION.html                the web page: the whole program in one file, opened from disk
#   SHA256SUMS                       the checksums of all of them and of the koch.exe in the zip
# The same commit gives the same bytes wherever and whenever it is built: every time stamp is the
# last commit's (SOURCE_DATE_EPOCH), and no path of the build gets into a file.
# scripts/release_check.sh checks them.
set -euo pipefail
cd "$(dirname "$0")/.."
# The packaged program is built with the test suite (below), which needs the tests' packages.
bash scripts/setup.sh test
bash scripts/setup.sh release

SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) || {
    echo "release: the release's time comes from its last commit, and this is no git clone" >&2
    exit 1
}
export SOURCE_DATE_EPOCH
# The zip keeps local times, and sorting follows the locale.
export TZ=UTC LC_ALL=C

jobs=$(nproc)
# The Linux program is the one that the tests run: the optimised preset's, built with Debian's
# hardening flags and with no build path in it.
build="build-optimised"
cmake --preset optimised >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ -z "$version" ]; then
    echo "release: no project version in $build/CMakeCache.txt" >&2
    exit 1
fi
# KOCH_DIST: another folder for the archives (the release check's rebuild).
dist=${KOCH_DIST:-dist}
rm -rf "$dist"
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)

# Text files for Windows users end their lines in CR LF.
crlf() { sed 's/\r*$/\r/' "$@"; }

make_windows_zip() {
    bash scripts/windows.sh
    local stage=$build/windows
    rm -rf "$stage"
    mkdir -p "$stage"
    # strip stamps the exe's header with SOURCE_DATE_EPOCH.
    x86_64-w64-mingw32-strip -o "$stage/koch.exe" build-windows/koch.exe
    # The title's underline takes the length of the title with its version in it.
    sed "s/@VERSION@/$version/g" packaging/windows/README.txt |
        awk 'NR == 1 { title = $0 } NR == 2 && /^=+$/ { $0 = title; gsub(/./, "=") } { print }' |
        crlf >"$stage/README.txt"
    crlf LICENSE >"$stage/LICENSE.txt"
    local files=(koch.exe README.txt LICENSE.txt)
    # The entries' times and modes are the release's, not the build's or the umask's.
    (
        cd "$stage"
        chmod 0644 "${files[@]}"
        touch -d "@$SOURCE_DATE_EPOCH" "${files[@]}"
        zip -q -X "../koch-$version-windows-x86_64.zip" "${files[@]}"
    )
    mv "$build/koch-$version-windows-x86_64.zip" "$dist/"
}

make_deb() {
    cmake --build --preset optimised -j"$jobs" >/dev/null
    local name
    name=koch_${version}_$(dpkg --print-architecture).deb
    rm -rf "$build/package"
    # CPack makes the package's directories with the umask's modes.
    if ! (cd "$build" && umask 022 && cpack -G DEB -B package >cpack.log 2>&1); then
        cat "$build/cpack.log" >&2
        return 1
    fi
    if [ ! -f "$build/package/$name" ]; then
        echo "release: CPack made no $name (see $build/package)" >&2
        return 1
    fi
    mv "$build/package/$name" "$dist/"
}

make_web_page() {
    bash scripts/web.sh
    cp build-web/koch.html "$dist/koch-$version.html"
}

# One maker per artefact, each leaving its file in dist/; the checksums cover whatever is there.
echo "Making $dist for koch $version"
make_windows_zip
make_deb
make_web_page
# The exe's sum too, for a check of koch.exe once it is out of the zip.
{
    (cd "$dist" && sha256sum -- *)
    (cd "$build/windows" && sha256sum koch.exe)
} | sort -k2 >"$build/SHA256SUMS"
mv "$build/SHA256SUMS" "$dist/"
ls -l "$dist"
