#!/usr/bin/env bash
# Checks the archives that scripts/release.sh left in dist/.
#   scripts/release_check.sh           sums, zip, imports, resources, deb, lint, page, rebuild,
#                                      install
#   scripts/release_check.sh CHECK...  those checks alone; `resources` checks the icon, version
#                                      information and manifest inside koch.exe
# The install check puts the package on this machine with apt-get, runs the installed program's
# version and a whole dialogue under a private Xvfb, and removes it again, even when a check fails.
# shellcheck disable=SC2317 # the checks are called by name
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh release

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-optimised/CMakeCache.txt 2>/dev/null) ||
    true
if [ -z "$version" ]; then
    echo "release check: no build-optimised/ (bash scripts/release.sh makes it)" >&2
    exit 1
fi
zip_file=dist/koch-$version-windows-x86_64.zip
deb_file=dist/koch_${version}_$(dpkg --print-architecture).deb
page_file=dist/koch-$version.html
for f in "$zip_file" "$deb_file" "$page_file" dist/SHA256SUMS; do
    if [ ! -f "$f" ]; then
        echo "release check: $f is missing (bash scripts/release.sh makes it)" >&2
        exit 1
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM

fail() {
    echo "release check FAILED: $*" >&2
    return 1
}

# Lines as one line of words.
words() { tr '\n' ' ' <<<"$1" | sed 's/ $//'; }

# `expected` and `actual`, one name a line, the same set.
same_names() { # what, expected, actual
    local missing extra
    missing=$(comm -23 <(sort <<<"$2") <(sort <<<"$3"))
    extra=$(comm -13 <(sort <<<"$2") <(sort <<<"$3"))
    [ -z "$missing$extra" ] && return 0
    fail "$1:${missing:+ missing: $(words "$missing")}${extra:+ unexpected: $(words "$extra")}"
}

# Every file of dist/, and the koch.exe in the zip, has its line in SHA256SUMS, and each sum holds.
check_sums() {
    local f listed=$'koch.exe\n'
    for f in dist/*; do
        [ "$f" = dist/SHA256SUMS ] || listed+="${f#dist/}"$'\n'
    done
    same_names "SHA256SUMS" "${listed%$'\n'}" \
        "$(sed 's/^[0-9a-f]\{64\}  //' dist/SHA256SUMS)"
    (cd dist && grep -v '  koch\.exe$' SHA256SUMS | sha256sum --check --strict --quiet) ||
        fail "a checksum of dist/ differs"
    (cd "$(dirname "$(unzipped_exe)")" && grep '  koch\.exe$' "$OLDPWD/dist/SHA256SUMS" |
        sha256sum --check --strict --quiet) || fail "the checksum of the koch.exe in the zip differs"
}

# The exe out of the zip, once.
unzipped_exe() {
    if [ ! -f "$scratch/zip/koch.exe" ]; then
        mkdir -p "$scratch/zip"
        unzip -q -o "$zip_file" -d "$scratch/zip"
    fi
    echo "$scratch/zip/koch.exe"
}

# The zip holds koch.exe, README.txt and LICENSE.txt at its top and nothing else; the texts end
# their lines in CR LF and fit 80 columns (Notepad's window and a console), the README's headings
# are underlined to their length, the README names this version, and the exe carries no symbols
# or debug sections.
check_zip() {
    same_names "$zip_file" $'koch.exe\nREADME.txt\nLICENSE.txt' "$(unzip -Z1 "$zip_file")"
    local exe text long
    exe=$(unzipped_exe)
    for text in README.txt LICENSE.txt; do
        ! grep -q -v $'\r$' "$scratch/zip/$text" || fail "$text has lines without CR LF"
        long=$(tr -d '\r' <"$scratch/zip/$text" | awk 'length > 80 { print FILENAME ":" NR ": " length }' \
            FILENAME="$text")
        [ -z "$long" ] || fail "lines over 80 characters: $(words "$long")"
    done
    long=$(tr -d '\r' <"$scratch/zip/README.txt" |
        awk '/^(=+|-+)$/ && NR > 1 && length != length(previous) { print NR ": " length " for " length(previous) }
            { previous = $0 }')
    [ -z "$long" ] || fail "README.txt's underlines not as long as their headings, lines $(words "$long")"
    grep -q "^koch $version for 64-bit Windows"$'\r$' "$scratch/zip/README.txt" ||
        fail "README.txt does not name koch $version"
    ! grep -q '@[A-Z]*@' "$scratch/zip/README.txt" || fail "README.txt has a placeholder left"
    ! x86_64-w64-mingw32-objdump -h "$exe" | grep -q ' \.debug_' || fail "koch.exe has debug sections"
    x86_64-w64-mingw32-objdump -t "$exe" | grep -qx 'no symbols' || fail "koch.exe has symbols"
}

# koch.exe imports only DLLs that every 64-bit Windows has: the compiler's runtime and SDL2 are
# inside it.
check_imports() {
    local system_dlls=$'advapi32.dll\ngdi32.dll\nimm32.dll\nkernel32.dll\nmsvcrt.dll\nole32.dll
oleaut32.dll\nshell32.dll\nuser32.dll\nversion.dll\nwinmm.dll' imports unknown
    imports=$(x86_64-w64-mingw32-objdump -p "$(unzipped_exe)" |
        sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]')
    [ -n "$imports" ] || fail "koch.exe lists no imported DLL"
    unknown=$(comm -13 <(sort <<<"$system_dlls") <(sort -u <<<"$imports"))
    [ -z "$unknown" ] || fail "koch.exe imports DLLs that Windows does not have: $(words "$unknown")"
}

# koch.exe carries an icon group, version information naming this version and a manifest.
check_resources() {
    local exe listing type strings
    exe=$(unzipped_exe)
    listing=$(wrestool -l "$exe" 2>&1) || true
    for type in 14 16 24; do # group icon, version, manifest
        grep -q -- "--type=$type " <<<"$listing" ||
            fail "koch.exe has no resource of type $type (14 icon, 16 version, 24 manifest)"
    done
    # The version's strings are UTF-16.
    strings=$(wrestool -x --raw --type=16 "$exe" | tr -d '\0')
    grep -q -F "$version" <<<"$strings" || fail "koch.exe's version information does not name $version"
}

# The web page is the one that the test command drove in the browser, whole in one HTML file: it
# loads nothing from beside it.
check_page() {
    cmp -s "$page_file" build-web/koch.html || fail "$page_file is not build-web/koch.html"
    head -n1 "$page_file" | grep -qix '<!doctype html>' || fail "$page_file is no HTML document"
    grep -q '<canvas' "$page_file" && grep -q 'Windows BGI' "$page_file" ||
        fail "$page_file has no drawing area captioned Windows BGI"
    ! grep -qE '(src|href)="[^"d#][^"]*"' "$page_file" ||
        fail "$page_file loads a file from beside it: $(grep -oE '(src|href)="[^"d#][^"]*"' "$page_file" | head -n1)"
}

# The files that the package installs, as dpkg-deb lists them.
package_files=$'/usr/bin/koch\n/usr/share/man/man1/koch.1.gz\n/usr/share/applications/koch.desktop
/usr/share/icons/hicolor/scalable/apps/koch.svg\n/usr/share/doc/koch/copyright
/usr/share/doc/koch/changelog.gz\n/usr/share/doc/koch/README.md'
for size in 16 24 32 48 256; do
    package_files+=$'\n'"/usr/share/icons/hicolor/${size}x$size/apps/koch.png"
done

# The package's name, version and dependencies (Debian's SDL2 runtime among them) and its files:
# the program stripped, the manual page, desktop entry, icons, license, changelog and README, and
# nothing else.
check_deb() {
    local field
    for field in "Package: koch" "Version: $version" "Architecture: $(dpkg --print-architecture)"; do
        dpkg-deb -f "$deb_file" "${field%%:*}" | grep -qx "${field#*: }" ||
            fail "$deb_file: not $field"
    done
    dpkg-deb -f "$deb_file" Depends | grep -q '\blibsdl2-2\.0-0\b' ||
        fail "$deb_file does not depend on libsdl2-2.0-0"
    same_names "$deb_file" "$package_files" \
        "$(dpkg-deb -c "$deb_file" | grep -v '^d' | awk '{print $6}' | sed 's/^\.//')"
    mkdir -p "$scratch/deb"
    dpkg-deb -x "$deb_file" "$scratch/deb"
    file "$scratch/deb/usr/bin/koch" | grep -q ', stripped' || fail "/usr/bin/koch is not stripped"
    zcat "$scratch/deb/usr/share/man/man1/koch.1.gz" | grep -q "^\.TH KOCH 1 .*\"koch $version\"" ||
        fail "the manual page does not name koch $version"
}

# Debian's own checks of a package and of a desktop entry have nothing to say, not even the
# pedantic or informational kinds: any line they write is a finding.
check_lint() {
    local findings status=0
    # lintian says on standard error that it runs as root; its findings come on standard output.
    findings=$(lintian -I --pedantic "$deb_file" 2>"$scratch/lintian.err") || status=$?
    [ -z "$findings" ] || fail "lintian on $deb_file:"$'\n'"$findings"
    [ $status -eq 0 ] || fail "lintian could not check $deb_file: $(cat "$scratch/lintian.err")"
    mkdir -p "$scratch/lint"
    dpkg-deb --fsys-tarfile "$deb_file" | tar -x -C "$scratch/lint" ./usr/share/applications/koch.desktop
    findings=$(desktop-file-validate "$scratch/lint/usr/share/applications/koch.desktop" 2>&1) ||
        fail "desktop-file-validate on koch.desktop:"$'\n'"$findings"
    [ -z "$findings" ] || fail "desktop-file-validate on koch.desktop:"$'\n'"$findings"
}

# The same commit gives the same bytes: the archives made again, later and under another umask,
# from the same builds, are the same files with the same sums (a time stamp or a mode taken from
# the build's moment or machine would differ); and no artefact holds the path of this clone (a
# clone elsewhere would differ). The programs themselves are not compiled again: what the
# compilers could take from the moment, __DATE__ and the like, the package's -Wdate-time refuses.
check_rebuild() {
    local again=$scratch/again f
    # The zip's times have a resolution of two seconds.
    sleep 2
    (umask 077 && KOCH_DIST=$again bash scripts/release.sh >"$scratch/rebuild.log" 2>&1) || {
        cat "$scratch/rebuild.log" >&2
        fail "scripts/release.sh did not make the archives again"
    }
    local differ=""
    for f in dist/*; do
        cmp -s "$f" "$again/${f#dist/}" || differ+=" ${f#dist/}"
    done
    [ -z "$differ" ] || fail "the archives made again differ from the first:$differ"
    mkdir -p "$scratch/paths"
    dpkg-deb -x "$deb_file" "$scratch/paths"
    find "$scratch/paths" -name '*.gz' -exec gunzip {} +
    local leaks
    leaks=$( (grep -l -r -F "$PWD" "$scratch/paths" "$(unzipped_exe)" "$page_file" || true) |
        sed "s|^$scratch/paths||")
    [ -z "$leaks" ] || fail "files that hold the clone's path $PWD: $(words "$leaks")"
}

# The installed program's end-to-end tests: the version and the dialogue through the window, from
# /usr/bin/koch. The optimised preset's build has them (the test command has built it already).
build_installed_tests() {
    cmake --preset optimised >/dev/null
    cmake --build --preset optimised -j"$(nproc)" --target e2e_installed_tests >/dev/null
}

installed_packages() {
    dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n' | sed -n 's/^ii  //p' | sort
}

# Installs the package with apt-get, runs it, removes it, and finds the machine as it was: the
# same packages installed and none of the package's files left. The package, and whatever it
# pulled in, is removed also when a check on the way fails or the run is interrupted.
check_install() {
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    # Other apt runs on the machine are waited for, not failed on.
    apt=(${sudo:+"$sudo"} env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300)
    ! dpkg-query -W -f='${Status}' koch 2>/dev/null | grep -q ' installed' ||
        fail "a package koch is installed already: the check installs and removes its own"
    local f
    for f in $package_files; do
        [ ! -e "$f" ] || fail "$f exists already: the check would not see it removed"
    done
    build_installed_tests
    before=$(installed_packages)
    trap remove_package EXIT
    trap 'exit 130' INT TERM
    if ! "${apt[@]}" install --no-install-recommends "./$deb_file" >"$scratch/apt.log" 2>&1; then
        cat "$scratch/apt.log" >&2
        fail "apt-get install ./$deb_file"
    fi
    [ "$(/usr/bin/koch --version)" = "koch $version" ] || fail "/usr/bin/koch --version"
    (
        source scripts/xvfb.sh
        start_private_xvfb
        ctest --preset installed
    )
    remove_package
    trap - EXIT
    ! dpkg-query -W -f='${Status}' koch 2>/dev/null | grep -q ' installed' ||
        fail "koch is still installed after its removal"
    for f in $package_files /usr/share/doc/koch; do
        [ ! -e "$f" ] || fail "$f is left after the package's removal"
    done
    same_names "the installed packages after the removal" "$before" "$(installed_packages)"
}

remove_package() {
    local added
    "${apt[@]}" purge koch >/dev/null 2>&1 || true
    added=$(comm -13 <(echo "$before") <(installed_packages)) || true
    # shellcheck disable=SC2086 # one package a word
    [ -z "$added" ] || "${apt[@]}" purge $added >/dev/null 2>&1 || true
}

checks=("$@")
[ ${#checks[@]} -gt 0 ] || checks=(sums zip imports resources deb lint page rebuild install)
status=0
for check in "${checks[@]}"; do
    case "$check" in
    sums | zip | imports | resources | deb | lint | page | rebuild | install) ;;
    *)
        echo "release check: no check '$check' (sums zip imports resources deb lint page rebuild install)" >&2
        exit 2
        ;;
    esac
    echo "-- release check: $check"
    # Each check in a subshell of its own, so that any failing command in it ends it (errexit
    # does not hold in a command whose status is tested).
    set +e
    (
        set -e
        "check_$check"
    )
    result=$?
    set -e
    [ $result -eq 0 ] || status=1
done
[ $status -eq 0 ] && echo "release checks passed" || echo "some release checks FAILED"
exit $status
