# cmake -DICON=file.ico -DOUT=file.cpp -P icon_pixels.cmake: the first picture of a one-picture
# icon file (as icotool writes it: a 32-bit bitmap, rows from the bottom) as a C++ array of
# top-down rows of blue, green, red and alpha bytes, for a window icon built into the program.
file(READ ${ICON} hex HEX)
# Little-endian fields of the icon directory's first entry and of the bitmap's header.
function(field offset bytes out_var)
    math(EXPR start "${offset} * 2")
    math(EXPR length "${bytes} * 2")
    string(SUBSTRING ${hex} ${start} ${length} text)
    set(value 0)
    math(EXPR last "${bytes} - 1")
    foreach(i RANGE ${last} 0 -1)
        math(EXPR at "${i} * 2")
        string(SUBSTRING ${text} ${at} 2 byte)
        math(EXPR value "${value} * 256 + 0x${byte}")
    endforeach()
    set(${out_var} ${value} PARENT_SCOPE)
endfunction()
field(18 4 bitmap) # the picture's offset
math(EXPR header_size_at "${bitmap}")
field(${header_size_at} 4 header_size)
math(EXPR width_at "${bitmap} + 4")
field(${width_at} 4 width)
math(EXPR bits_at "${bitmap} + 14")
field(${bits_at} 2 bits)
if(NOT header_size EQUAL 40 OR NOT bits EQUAL 32)
    message(FATAL_ERROR "${ICON}: not a 32-bit bitmap icon (header ${header_size}, ${bits} bits)")
endif()
math(EXPR row_chars "${width} * 8")
math(EXPR pixels_at "(${bitmap} + 40) * 2")
set(rows "")
math(EXPR last_row "${width} - 1")
foreach(row RANGE ${last_row} 0 -1)
    math(EXPR at "${pixels_at} + ${row} * ${row_chars}")
    string(SUBSTRING ${hex} ${at} ${row_chars} line)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," line ${line})
    string(APPEND rows "    ${line}\n")
endforeach()
get_filename_component(icon_name ${ICON} NAME)
file(WRITE ${OUT} "// Made at build time by cmake/icon_pixels.cmake from ${icon_name}.
#include \"sdl/window_icon.h\"

const int window_icon::size = ${width};
const unsigned char window_icon::pixels[] = {
${rows}};
")
