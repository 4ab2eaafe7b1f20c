# Which file fills each platform seam, chosen by what this build has: emscripten, the Windows
# API, X11, or none of them. docs/platforms.md says what each seam must do. Sets:
#   koch_platform          web | sdl-windows | sdl-x11 | sdl | headless (no program)
#   koch_has_x11           the X11 client library was found: the window's X11 extras, and the
#                          tests and benchmarks that drive a window through the X server
#   koch_waits_dir         the program thread's waits and drawing turn: graphics/threaded (the
#                          window has a thread of its own, or there is none) or graphics/web (the
#                          page's one thread)
#   koch_window_sources    the window platform's sources, and koch_window_libraries its libraries
#   koch_window_icon_pixels  whether the window sets its icon from pixels built into the program
#                          (where the program file's own icon does not serve)
#   koch_terminal_source, koch_help_source, koch_speed_source, koch_process_start_source,
#   koch_console_hold_source, koch_small_blocks_source, koch_png_writing_source
#                          the program's seams
#   koch_png_library       whether the program links libpng (the PNG writer of --save)
#   koch_debian_package    whether the Debian package is made (cmake/packaging.cmake)

set(koch_has_x11 OFF)
if(EMSCRIPTEN AND NOT KOCH_HEADLESS_ONLY)
    set(koch_platform web)
elseif(EMSCRIPTEN)
    # The in-memory layer alone, as the browser's benchmark page runs it: no page script to give
    # turns to, so the waits and drawing turn of the other platforms.
    set(koch_platform headless)
elseif(WIN32)
    set(koch_platform sdl-windows)
else()
    # Also for a headless-only build, whose tests may still drive X clients of their own.
    find_package(X11)
    if(X11_FOUND)
        set(koch_has_x11 ON)
    endif()
    if(KOCH_HEADLESS_ONLY)
        set(koch_platform headless)
    elseif(koch_has_x11)
        set(koch_platform sdl-x11)
    else()
        set(koch_platform sdl)
        message(STATUS "Xlib not found: the SDL window without its X11 extras, and no tests or "
                       "benchmarks that drive a window through an X server")
    endif()
endif()
if(KOCH_HEADLESS_ONLY)
    # No window: nothing drives one through an X server either.
    set(koch_has_x11 OFF)
endif()

set(graphics ${PROJECT_SOURCE_DIR}/graphics)
if(koch_platform STREQUAL "web")
    set(koch_waits_dir ${graphics}/web)
    set(koch_window_sources ${graphics}/web/window.cpp ${graphics}/web/presenter.cpp
        ${graphics}/web/drawing_turn.cpp ${graphics}/web/key_table.cpp)
    set(koch_window_libraries "")
    set(koch_window_icon_pixels OFF)
else()
    set(koch_waits_dir ${graphics}/threaded)
    # The SDL window; what SDL leaves to the system comes in five seams: finding the display,
    # keeping SIGPIPE off the display's threads, watching the window system's messages, asking
    # the window system where the pointer is, and the window's icon. Each system's files are in
    # a folder of its own under sdl/ (posix, windows, x11), and none/ holds the versions that do
    # nothing.
    set(sdl ${graphics}/sdl)
    set(koch_window_sources ${sdl}/window.cpp ${sdl}/presenter.cpp
        ${sdl}/events.cpp ${sdl}/key_table.cpp ${sdl}/window_end.cpp)
    set(koch_window_libraries "")
    if(koch_platform STREQUAL "sdl-windows")
        # A write to a closed connection raises no signal there.
        list(APPEND koch_window_sources ${sdl}/windows/display_probe.cpp
            ${sdl}/none/broken_pipe.cpp ${sdl}/none/window_watch.cpp
            ${sdl}/windows/pointer_place.cpp ${sdl}/none/window_icon.cpp)
        # The window takes the executable's own icon.
        set(koch_window_icon_pixels OFF)
    elseif(koch_platform STREQUAL "sdl-x11")
        list(APPEND koch_window_sources ${sdl}/posix/display_probe.cpp
            ${sdl}/posix/broken_pipe.cpp ${sdl}/x11/window_watch.cpp
            ${sdl}/x11/pointer_place.cpp ${sdl}/window_icon.cpp)
        set(koch_window_libraries X11::X11)
        set(koch_window_icon_pixels ON)
    else()
        # Another POSIX system's window system (Wayland, macOS): SDL's own events only.
        list(APPEND koch_window_sources ${sdl}/posix/display_probe.cpp
            ${sdl}/posix/broken_pipe.cpp ${sdl}/none/window_watch.cpp
            ${sdl}/none/pointer_place.cpp ${sdl}/window_icon.cpp)
        set(koch_window_icon_pixels ON)
    endif()
    unset(sdl)
endif()

# The program's seams, each platform's files in a folder of its own under src/. Each seam is filled
# from one of three folders: the platform's own (the console and the process: posix, windows or
# web), its system's (the help text and the free lists: posix or windows; the page is built with
# POSIX calls) and its kind's (the drawing speed and the PNG writer: desktop or web).
set(program ${PROJECT_SOURCE_DIR}/src)
if(koch_platform STREQUAL "web")
    set(own ${program}/web)
    set(system ${program}/posix)
    set(kind ${program}/web)
    # The page has no command line, so no file is ever named.
    set(koch_png_library OFF)
elseif(koch_platform STREQUAL "sdl-windows")
    set(own ${program}/windows)
    set(system ${program}/windows)
    set(kind ${program}/desktop)
    set(koch_png_library ON)
else()
    set(own ${program}/posix)
    set(system ${program}/posix)
    set(kind ${program}/desktop)
    set(koch_png_library ON)
endif()
set(koch_terminal_source ${own}/terminal.cpp)
set(koch_process_start_source ${own}/process_start.cpp)
set(koch_console_hold_source ${own}/console_hold.cpp)
set(koch_help_source ${system}/command_line_help.cpp)
set(koch_small_blocks_source ${system}/small_blocks.cpp)
set(koch_speed_source ${kind}/drawing_speed.cpp)
set(koch_png_writing_source ${kind}/png_writing.cpp)
unset(own)
unset(system)
unset(kind)

# The Debian package, for the Linux program.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT KOCH_HEADLESS_ONLY)
    set(koch_debian_package ON)
else()
    set(koch_debian_package OFF)
endif()
unset(graphics)
unset(program)
