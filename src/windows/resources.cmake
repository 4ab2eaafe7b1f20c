# koch_windows_resources(target): the program's icon, version information and manifest, compiled
# by windres into the Windows executable. The icon is drawn at build time from docs/koch.svg at
# the sizes that Explorer, the taskbar and the title bar ask for; the version comes from the
# project's.
function(koch_windows_resources target)
    find_program(KOCH_RSVG_CONVERT rsvg-convert)
    find_program(KOCH_ICOTOOL icotool)
    if(NOT KOCH_RSVG_CONVERT OR NOT KOCH_ICOTOOL)
        message(FATAL_ERROR "The Windows icon needs rsvg-convert and icotool: install "
                            "librsvg2-bin and icoutils (bash scripts/setup.sh windows does)")
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/windows_resources)
    set(svg ${PROJECT_SOURCE_DIR}/docs/koch.svg)
    set(pictures "")
    set(icon_arguments "")
    foreach(size 16 24 32 48 256)
        set(png ${dir}/koch-${size}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${KOCH_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
            DEPENDS ${svg} VERBATIM)
        list(APPEND pictures ${png})
        # The largest is kept as PNG inside the icon, as Windows takes it; bitmaps would be
        # a quarter of a megabyte.
        if(size EQUAL 256)
            list(APPEND icon_arguments --raw=${png})
        else()
            list(APPEND icon_arguments ${png})
        endif()
    endforeach()
    set(KOCH_ICON ${dir}/koch.ico)
    add_custom_command(OUTPUT ${KOCH_ICON}
        COMMAND ${KOCH_ICOTOOL} -c -o ${KOCH_ICON} ${icon_arguments}
        DEPENDS ${pictures} VERBATIM)

    set(KOCH_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
    set(KOCH_MANIFEST ${dir}/koch.manifest)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/koch.manifest ${KOCH_MANIFEST} @ONLY)
    set(KOCH_DESCRIPTION "Draws generalised Koch curves")
    set(rc ${dir}/koch.rc)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/koch.rc.in ${rc} @ONLY)
    # windres reads the icon and the manifest through the script, which CMake does not scan.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${KOCH_ICON};${KOCH_MANIFEST}")
    target_sources(${target} PRIVATE ${rc})
endfunction()
