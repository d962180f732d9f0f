# The AppStream metainfo made from its template, with a screenshot where its
# address is given. The build includes this file; a test runs it alone:
#   cmake -D TEMPLATE=... -D OUTPUT=... -D SCREENSHOT_URL=... -P metainfo.cmake
function(tivirim_metainfo template output screenshot_url)
    set(TIVIRIM_SCREENSHOTS "")
    if(screenshot_url)
        string(CONCAT TIVIRIM_SCREENSHOTS
            "  <screenshots>\n"
            "    <screenshot type=\"default\">\n"
            "      <caption>The window as it opens</caption>\n"
            "      <caption xml:lang=\"ru\">Окно игры</caption>\n"
            "      <image>${screenshot_url}</image>\n"
            "    </screenshot>\n"
            "  </screenshots>\n")
    endif()
    configure_file(${template} ${output} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    tivirim_metainfo(${TEMPLATE} ${OUTPUT} "${SCREENSHOT_URL}")
endif()
