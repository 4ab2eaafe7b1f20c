# Sourced by windows.sh: the Windows builds of the libraries that koch.exe and its tests link,
# made once per machine from Debian's own source packages and kept in a cache outside the clone,
# as compiler caches are, so that a fresh clone on a machine that built them before reuses them.
# Each build's folder is named by the library's version and a hash of the toolchain and of the
# options it was built with, so a new compiler, toolchain file or option set builds anew beside
# the old one. KOCH_CACHE_DIR moves the cache (default: $XDG_CACHE_HOME/koch or ~/.cache/koch).
#   windows_sdl2 TOOLCHAIN JOBS    prints the install prefix of SDL2 built for Windows
#   windows_gtest TOOLCHAIN JOBS   prints the install prefix of GoogleTest built for Windows
#   windows_zlib TOOLCHAIN JOBS    prints the install prefix of zlib built for Windows
#   windows_libpng TOOLCHAIN JOBS ZLIB_PREFIX   the same for libpng, on that zlib
# Progress goes to standard error; standard output carries only the prefix.

windows_cache_root() {
    echo "${KOCH_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/koch}/windows"
}

# The key of a build: the library, its version, and a short hash of the compiler's version, the
# toolchain file and the build's options.
windows_cache_key() { # name version toolchain options...
    local name=$1 version=$2 toolchain=$3
    shift 3
    local hash
    hash=$({
        x86_64-w64-mingw32-g++-posix --version | head -n1
        cat "$toolchain"
        printf '%s\n' "$@"
    } | sha256sum | cut -c1-12)
    echo "$name-$version-$hash"
}

installed_version() { # package
    dpkg-query -W -f='${Version}' "$1"
}

# The machine's own apt sources as deb-src entries, in both formats that apt reads: one-line
# entries of sources.list and *.list, and deb822 stanzas of *.sources. Disabled stanzas and
# comments are left out.
write_source_lists() { # directory
    local dir=$1 file
    : >"$dir/machine.list"
    : >"$dir/machine.sources"
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '$1 == "deb" { $1 = "deb-src"; print }' "$file" >>"$dir/machine.list"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'function flush() {
                 if (has_deb && !disabled) { print stanza; print "" }
                 stanza = ""; has_deb = 0; disabled = 0
             }
             /^[ \t]*#/ { next }
             /^[ \t]*$/ { flush(); next }
             tolower($1) == "types:" {
                 for (i = 2; i <= NF; ++i) if ($i == "deb") has_deb = 1
                 $0 = "Types: deb-src"
             }
             tolower($1) == "enabled:" && tolower($2) == "no" { disabled = 1 }
             { stanza = stanza (stanza == "" ? "" : "\n") $0 }
             END { flush() }' "$file" >>"$dir/machine.sources"
    done
    if [ ! -s "$dir/machine.list" ] && [ ! -s "$dir/machine.sources" ]; then
        echo "windows.sh: no deb entries in this machine's apt sources to fetch SDL2's sources from" >&2
        return 1
    fi
}

# A Debian source package of the given version, fetched through a private source list and state
# folder, so that the machine's apt configuration is never touched, and unpacked. apt checks the
# signature of the index that the files' checksums come from.
fetch_source_package() { # package version work-directory target
    local package=$1 version=$2 work=$3 target=$4
    rm -rf "$work"
    mkdir -p "$work/sources" "$work/lists/partial" "$work/cache/archives/partial" "$work/download"
    write_source_lists "$work/sources"
    local options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/sources"
        -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache")
    # As root, apt would hand the downloads to its unprivileged user, who cannot write here.
    [ "$(id -u)" -ne 0 ] || options+=(-o APT::Sandbox::User=root)
    echo "Fetching $package $version, Debian's source package" >&2
    # Each step checks its own status: callers run this in conditions, where errexit is off.
    apt-get "${options[@]}" -qq update >&2 || return 1
    (cd "$work/download" && apt-get "${options[@]}" -qq source --download-only "$package=$version" >&2) ||
        return 1
    rm -rf "$target"
    dpkg-source --no-check -x "$work"/download/*.dsc "$target" >/dev/null
}

# The source package of an installed library. Security updates replace older sources in the
# archive, and a mirror may lack the newest, so the installed version is tried first, then the
# others of the same upstream version that apt knows, newest first. The one fetched is noted in
# the install's debian-source-version.
fetch_installed_source() { # source-package binary-package work-directory target
    local source=$1 binary=$2 work=$3 target=$4 installed upstream version
    installed=$(installed_version "$binary")
    upstream=${installed%-*}
    for version in "$installed" $(apt-cache madison "$binary" | awk -v u="$upstream" -v i="$installed" \
        '{ v = $3; if (v != i && index(v, u "-") == 1) print v }'); do
        if fetch_source_package "$source" "$version" "$work/apt" "$target"; then
            mkdir -p "$work/install"
            echo "$version" >"$work/install/debian-source-version"
            return 0
        fi
        echo "$source $version could not be fetched; trying the next version" >&2
    done
    echo "windows.sh: no source package of $source $upstream could be fetched" >&2
    return 1
}

# Builds a CMake project for Windows into the cache under its key, once; concurrent runs wait for
# the one that builds. The folder is put in place only when the install is complete, so a build
# cut short leaves nothing that looks finished.
cached_windows_build() { # key source-dir-function toolchain jobs cmake-options...
    local key=$1 get_source=$2 toolchain=$3 jobs=$4
    shift 4
    local root prefix
    root=$(windows_cache_root)
    prefix=$root/$key
    mkdir -p "$root"
    (
        flock 9
        [ -d "$prefix" ] && exit 0
        local work=$root/$key.work
        rm -rf "$work"
        mkdir -p "$work"
        # Called inside the || below, where errexit is off: its failure is checked here.
        "$get_source" "$work" "$work/src" || { echo "fetching the sources of $key failed" >&2; exit 1; }
        echo "Building $key for Windows (once per machine, into $root)" >&2
        cmake -S "$work/src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/install" "$@" \
            >"$work/configure.log" || { echo "configuring $key failed: see $work/configure.log" >&2; exit 1; }
        cmake --build "$work/build" -j"$jobs" >"$work/build.log" ||
            { echo "building $key failed: see $work/build.log" >&2; exit 1; }
        cmake --install "$work/build" >/dev/null
        mv "$work/install" "$prefix"
        rm -rf "$work"
    ) 9>"$root/.lock" || return 1
    echo "$prefix"
}

# Only what the program uses: video, events, timers and threads, with the renderer for screens
# whose window surface is not 32-bit.
sdl2_options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
    -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF
    -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF)

sdl2_version() { installed_version libsdl2-dev; }
fetch_sdl2() { fetch_installed_source libsdl2 libsdl2-dev "$1" "$2"; }

windows_sdl2() { # toolchain jobs
    local key
    key=$(windows_cache_key sdl2 "$(sdl2_version)" "$1" "${sdl2_options[@]}")
    cached_windows_build "$key" fetch_sdl2 "$1" "$2" "${sdl2_options[@]}"
}

gtest_options=(-DBUILD_GMOCK=OFF)
gtest_version() { installed_version libgtest-dev; }
copy_gtest() { cp -r /usr/src/googletest "$2"; }

windows_gtest() { # toolchain jobs
    local key
    key=$(windows_cache_key googletest "$(gtest_version)" "$1" "${gtest_options[@]}")
    cached_windows_build "$key" copy_gtest "$1" "$2" "${gtest_options[@]}"
}

# zlib and libpng for the saved picture, both static; libpng's key holds zlib's folder, so a new
# zlib builds a new libpng beside the old one.
zlib_version() { installed_version zlib1g-dev; }
# zlib's CMake always builds the DLL too, with resources from win32/, which Debian's source
# leaves out; the DLL is never used (koch.exe links the static library), so it gets a bare
# version resource.
fetch_zlib() {
    fetch_installed_source zlib zlib1g-dev "$1" "$2" || return 1
    mkdir -p "$2/win32"
    [ -f "$2/win32/zlib1.rc" ] || printf '1 VERSIONINFO\nBEGIN\nEND\n' >"$2/win32/zlib1.rc"
}

windows_zlib() { # toolchain jobs
    local key
    # Without the version's epoch ("1:"): make reads a colon in a path as a rule.
    key=$(windows_cache_key zlib "$(zlib_version | sed 's/^[0-9]*://')" "$1")
    cached_windows_build "$key" fetch_zlib "$1" "$2"
}

libpng_version() { installed_version libpng-dev; }
fetch_libpng() { fetch_installed_source libpng1.6 libpng-dev "$1" "$2"; }

windows_libpng() { # toolchain jobs zlib-prefix
    local zlib=$3 key
    local options=(-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
        -DZLIB_INCLUDE_DIR="$zlib/include" -DZLIB_LIBRARY="$zlib/lib/libzlibstatic.a")
    key=$(windows_cache_key libpng "$(libpng_version)" "$1" "${options[@]}")
    cached_windows_build "$key" fetch_libpng "$1" "$2" "${options[@]}"
}
