# koch_web_page(target): links the target as one self-contained page, koch.html, that opens from
# disk with no server. The program has the page's one thread: its waits give the page a turn
# and resume where they stood (Asyncify), and the page's script starts main so that its exit
# status is kept.
function(koch_web_page target)
    set(shell ${PROJECT_SOURCE_DIR}/graphics/web/koch_page.html)
    set_target_properties(${target} PROPERTIES SUFFIX ".html" LINK_DEPENDS ${shell})
    # The console streams into the page's box (src/web/process_start.cpp).
    target_link_libraries(${target} PRIVATE koch_page_bridge)
    target_link_options(${target} PRIVATE
        --shell-file ${shell}
        -sSINGLE_FILE=1
        # emcc's HTML minifier fails on optimised builds.
        -sMINIFY_HTML=0
        -sASYNCIFY=1
        # A turn taken deep in a draw saves every level's frame of the walk.
        -sASYNCIFY_STACK_SIZE=1048576
        -sINVOKE_RUN=0
        -sEXIT_RUNTIME=0
        -sEXPORTED_FUNCTIONS=_main,_malloc,_free
        -sEXPORTED_RUNTIME_METHODS=ccall,lengthBytesUTF8,stringToUTF8
        -sENVIRONMENT=web)
endfunction()
