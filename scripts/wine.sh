# Sourced: wine for the tests of the Windows build.
#   wine_loader          prints wine's 64-bit loader (Debian keeps it off PATH)
#   start_private_wine   a private wine prefix in build-windows/wine, made once, its wineserver
#                        kept running so that each test's program starts quickly, and a crash
#                        reported with its backtrace rather than in a dialog
#   stop_private_wine    ends that wineserver
wine_loader() {
    local loader files
    if loader=$(command -v wine64); then
        echo "$loader"
        return 0
    fi
    if ! files=$(dpkg -L wine64 2>/dev/null); then
        echo "wine64 is not installed (bash scripts/setup.sh windows-test installs it)" >&2
        return 1
    fi
    loader=$(grep -m1 '/wine64$' <<<"$files") || {
        echo "wine64's loader is not among its files" >&2
        return 1
    }
    echo "$loader"
}

start_private_wine() {
    local loader
    loader=$(wine_loader)
    wine_server=$(dirname "$loader")/wineserver64
    [ -x "$wine_server" ] || wine_server=$(dirname "$loader")/wineserver
    export WINEPREFIX=$PWD/build-windows/wine WINEARCH=win64 WINEDEBUG=-all
    # No installer dialogs for wine's .NET and HTML engines, which nothing here uses.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Making the wine prefix build-windows/wine (once)"
        if ! "$loader" wineboot -i >"$PWD/build-windows/wineboot.log" 2>&1; then
            echo "wineboot failed: see build-windows/wineboot.log" >&2
            return 1
        fi
    fi
    # A session left running by an earlier run would keep the display it started on.
    "$wine_server" -k 2>/dev/null || true
    "$wine_server" -w
    "$wine_server" -p
    # Wine's background services start with the first program of a server's run and keep its
    # standard streams: started here on /dev/null, so that no test's pipe stays open after its
    # program has ended.
    if ! "$loader" wineboot </dev/null >/dev/null 2>&1; then
        echo "wine's services did not start" >&2
        return 1
    fi
    # A program that crashes gets wine's debugger, whose crash dialog waits on the X server for a
    # click that never comes: a test that crashed after its cases would never end. Without the
    # dialog the debugger prints the backtrace and the program ends with a failing status.
    if ! "$loader" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        </dev/null >/dev/null 2>&1; then
        echo "wine's crash dialog could not be turned off" >&2
        return 1
    fi
}

stop_private_wine() {
    [ -n "${wine_server:-}" ] || return 0
    # Gone already when nothing used it lately; that is no failure. Waits until it has ended, so
    # that a start right after gets a server of its own.
    "$wine_server" -k 2>/dev/null || true
    "$wine_server" -w 2>/dev/null || true
}
