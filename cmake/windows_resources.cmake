# koch_windows_resources(target): the program's icon, version information and manifest, compiled
# by windres into the Windows executable. The icon is drawn at build time (cmake/icons.cmake) at
# the sizes that Explorer, the taskbar and the title bar ask for, each from its own drawing where
# it has one; the version comes from the project's.
function(koch_windows_resources target)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/windows_resources)
    set(pictures "")
    set(icon_arguments "")
    foreach(size ${KOCH_ICON_SIZES})
        set(png ${dir}/koch-${size}.png)
        koch_icon_picture(${size} ${png})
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
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/koch.manifest ${KOCH_MANIFEST} @ONLY)
    set(KOCH_DESCRIPTION "Draws generalised Koch curves")
    set(rc ${dir}/koch.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/koch.rc.in ${rc} @ONLY)
    # windres reads the icon and the manifest through the script, which CMake does not scan.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${KOCH_ICON};${KOCH_MANIFEST}")
    target_sources(${target} PRIVATE ${rc})
endfunction()
