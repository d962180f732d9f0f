# The AppStream metainfo made from its template, with a screenshot where its
# address is given. The build includes this file; a test runs it alone:
#   cmake -D TEMPLATE=... -D OUTPUT=... -D SCREENSHOT_URL=... [-D CAPTION=... -D CAPTION_RU=...] -P metainfo.cmake
# The screenshot's captions, English and Russian, follow the address; the
# game's own are the default.
function(tivirim_metainfo template output screenshot_url)
    set(caption "The window as it opens")
    set(caption_ru "Окно игры")
    if(ARGC GREATER 3)
        set(caption "${ARGV3}")
        set(caption_ru "${ARGV4}")
    endif()
    set(TIVIRIM_SCREENSHOTS "")
    if(screenshot_url)
        string(CONCAT TIVIRIM_SCREENSHOTS
            "  <screenshots>\n"
            "    <screenshot type=\"default\">\n"
            "      <caption>${caption}</caption>\n"
            "      <caption xml:lang=\"ru\">${caption_ru}</caption>\n"
            "      <image>${screenshot_url}</image>\n"
            "    </screenshot>\n"
            "  </screenshots>\n")
    endif()
    configure_file(${template} ${output} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    if(DEFINED CAPTION)
        tivirim_metainfo(${TEMPLATE} ${OUTPUT} "${SCREENSHOT_URL}" "${CAPTION}" "${CAPTION_RU}")
    else()
        tivirim_metainfo(${TEMPLATE} ${OUTPUT} "${SCREENSHOT_URL}")
    endif()
endif()
