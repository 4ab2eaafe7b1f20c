# koch_web_page(target): links the target as one self-contained page, koch.html, that opens from
# disk with no server. The program has the page's one thread: its waits give the page a turn
# and resume where they stood (Asyncify), and the page's script starts main so that its exit
# status is kept.
#
# Asyncify instruments only the functions that can be on the stack when the program gives the
# page a turn: those that reach a wait, the console's line read or the drawing turn by direct
# calls, which it finds itself, and the ones below, which reach the console's line read through
# the stream buffer's virtual calls: the depth's read (std::cin >> std::ws, peek, get), which
# the compiler puts inside main, and the stream's own functions. An indirect call can unwind
# only inside a function of this list.
# Left to assume that any indirect call may unwind, it also instruments some 250 library
# functions (formatting, parsing, the streams), which makes the page a quarter larger; the draw's
# own instrumented functions are the same either way.
# The names are those of the wasm names section; '*' matches any text and stands in for the
# spaces and commas of template arguments. A name that no longer matches fails the link (see the
# launcher below); a function missing here breaks typing the depth in the page, which the web
# tests do.
set(koch_web_unwinds_through_indirect_calls
    "main"
    "std::__2::basic_istream<char*>::peek()"
    "std::__2::basic_istream<char*>::get()"
    "std::__2::basic_streambuf<char*>::uflow()")

# Run as the page's link launcher (cmake -P this file -- the link command): links, and fails when
# Asyncify says that a name of the list above matched no function.
if(CMAKE_SCRIPT_MODE_FILE)
    set(command)
    set(in_command OFF)
    set(page)
    math(EXPR last "${CMAKE_ARGC} - 1")
    foreach(i RANGE ${last})
        if(in_command)
            list(APPEND command "${CMAKE_ARGV${i}}")
            math(EXPR before "${i} - 1")
            if(CMAKE_ARGV${before} STREQUAL "-o")
                set(page "${CMAKE_ARGV${i}}")
            endif()
        elseif(CMAKE_ARGV${i} STREQUAL "--")
            set(in_command ON)
        endif()
    endforeach()
    execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(output)
        message(NOTICE "${output}")
    endif()
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the link of the page failed (status ${status})")
    endif()
    if(output MATCHES "Asyncify [a-z]+list contained a non-matching pattern")
        # Removed, so that the next build links it again rather than taking it as up to date.
        file(REMOVE "${page}")
        message(FATAL_ERROR "a function that the page's waits unwind through is no longer there: "
                            "update the list in cmake/web_page.cmake")
    endif()
    return()
endif()

function(koch_web_page target)
    set(shell ${PROJECT_SOURCE_DIR}/graphics/web/koch_page.html)
    # One name a line: the names hold characters that a command line would split or expand.
    set(unwinds ${CMAKE_CURRENT_BINARY_DIR}/${target}_asyncify_add.txt)
    list(JOIN koch_web_unwinds_through_indirect_calls "\n" names)
    file(CONFIGURE OUTPUT ${unwinds} CONTENT "${names}\n" @ONLY)
    set_target_properties(
        ${target}
        PROPERTIES SUFFIX ".html"
                   LINK_DEPENDS "${shell};${unwinds}"
                   CXX_LINKER_LAUNCHER
                   "${CMAKE_COMMAND};-P;${CMAKE_CURRENT_FUNCTION_LIST_FILE};--")
    # The console streams into the page's box (src/web/process_start.cpp).
    target_link_libraries(${target} PRIVATE koch_page_bridge)
    target_link_options(${target} PRIVATE
        --shell-file ${shell}
        -sSINGLE_FILE=1
        # emcc's HTML minifier fails on optimised builds.
        -sMINIFY_HTML=0
        -sASYNCIFY=1
        -sASYNCIFY_IGNORE_INDIRECT=1
        -sASYNCIFY_ADD=@${unwinds}
        # The optimiser once more after Asyncify: it folds the state tests that the
        # instrumentation puts around every call on the way down to the drawing turn, and
        # inlines the painter's piece and the layer's line into the walk again, which takes
        # about a tenth off a deep draw.
        -sBINARYEN_EXTRA_PASSES=-O3
        # A turn taken deep in a draw saves every level's frame of the walk.
        -sASYNCIFY_STACK_SIZE=1048576
        -sINVOKE_RUN=0
        -sEXIT_RUNTIME=0
        -sEXPORTED_FUNCTIONS=_main,_malloc,_free
        -sEXPORTED_RUNTIME_METHODS=ccall,lengthBytesUTF8,stringToUTF8
        -sENVIRONMENT=web)
endfunction()
