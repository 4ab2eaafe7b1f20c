# The program's icon, drawn at build time from packaging/icons/: koch-SIZE.svg where a size has a
# drawing of its own (thicker edges and fewer levels for the small ones), koch.svg for the
# others. Used by koch.exe's icon, the Linux window's icon and the Debian package's icons.
find_program(KOCH_RSVG_CONVERT rsvg-convert)
find_program(KOCH_ICOTOOL icotool)
if(NOT KOCH_RSVG_CONVERT OR NOT KOCH_ICOTOOL)
    message(FATAL_ERROR "The program's icon needs rsvg-convert and icotool: install "
                        "librsvg2-bin and icoutils (bash scripts/setup.sh run does)")
endif()

# The sizes that Windows and the desktops ask for.
set(KOCH_ICON_SIZES 16 24 32 48 256)

# koch_icon_drawing(size out_var): the SVG that the icon of `size` pixels is drawn from.
function(koch_icon_drawing size out_var)
    set(svg ${PROJECT_SOURCE_DIR}/packaging/icons/koch-${size}.svg)
    if(NOT EXISTS ${svg})
        set(svg ${PROJECT_SOURCE_DIR}/packaging/icons/koch.svg)
    endif()
    set(${out_var} ${svg} PARENT_SCOPE)
endfunction()

# koch_icon_picture(size png): a rule that draws the icon of `size` pixels into `png`, for the
# targets of the directory that calls it.
function(koch_icon_picture size png)
    koch_icon_drawing(${size} svg)
    get_filename_component(dir ${png} DIRECTORY)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${KOCH_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
        DEPENDS ${svg} VERBATIM)
endfunction()
