# The progress program as it is installed: the program, its menu entry, its
# AppStream metainfo, its icons and its manual page. The top CMakeLists.txt
# includes this file last, once the program's target and GNUInstallDirs are
# there. The program is no game, so its folder is a setting of its own,
# CMAKE_INSTALL_BINDIR by default: a games layout for the game
# (CMAKE_INSTALL_BINDIR=games) sets it to bin, as debian/rules does.
set(TIVIRIM_PROGRESS_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Where the progress program is installed, relative to the prefix")
set(progress_sources ${CMAKE_CURRENT_LIST_DIR})
set(progress_id invalid.tivirim.TivirimProgress)

install(TARGETS tivirim-progress RUNTIME DESTINATION ${TIVIRIM_PROGRESS_BINDIR})
install(FILES ${progress_sources}/tivirim-progress.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)

# The screenshot software centres show, where a distribution serves one.
set(progress_caption "The page of one player")
set(progress_caption_ru "Страница игрока")
set(TIVIRIM_PROGRESS_SCREENSHOT_URL "" CACHE STRING
    "The address of the progress program's screenshot in its AppStream metainfo")
tivirim_metainfo(${progress_sources}/${progress_id}.metainfo.xml.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${progress_id}.metainfo.xml
                 "${TIVIRIM_PROGRESS_SCREENSHOT_URL}"
                 "${progress_caption}" "${progress_caption_ru}")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${progress_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
# The metainfo with a screenshot's address, as a distribution would give
# one, is valid AppStream and names the address with the program's caption.
if(BUILD_TESTING)
    add_test(NAME progress_metainfo_with_screenshot
             COMMAND sh -c "cmake -D TEMPLATE=$1 -D OUTPUT=$2 -D SCREENSHOT_URL=https://tivirim.invalid/progress.png \
                            -D \"CAPTION=$4\" -D \"CAPTION_RU=$5\" -P $3 \
                            && appstreamcli validate --no-net $2 \
                            && grep -q '<image>https://tivirim.invalid/progress.png</image>' $2 \
                            && grep -q \"<caption xml:lang=.ru.>$5</caption>\" $2" metainfo
                     ${progress_sources}/${progress_id}.metainfo.xml.in
                     ${CMAKE_CURRENT_BINARY_DIR}/tests/progress-with-screenshot.metainfo.xml
                     ${CMAKE_CURRENT_SOURCE_DIR}/package/metainfo.cmake
                     "${progress_caption}" "${progress_caption_ru}")
    set_tests_properties(progress_metainfo_with_screenshot PROPERTIES LABELS outside)
endif()

install(FILES ${progress_sources}/tivirim-progress.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 32 48 64 128 256)
    install(FILES ${progress_sources}/icons/tivirim-progress-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
            RENAME tivirim-progress.png)
endforeach()

# The manual page, in English and in Russian (under ru/, where man finds it
# for a Russian locale), compressed as Debian does.
set(progress_manual ${CMAKE_CURRENT_BINARY_DIR}/tivirim-progress.1.gz)
set(progress_manual_ru ${CMAKE_CURRENT_BINARY_DIR}/ru/tivirim-progress.1.gz)
add_custom_command(OUTPUT ${progress_manual}
    COMMAND sh -c "gzip -9n -c '${progress_sources}/tivirim-progress.1' > '${progress_manual}'"
    DEPENDS ${progress_sources}/tivirim-progress.1 VERBATIM)
add_custom_command(OUTPUT ${progress_manual_ru}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/ru
    COMMAND sh -c "gzip -9n -c '${progress_sources}/ru/tivirim-progress.1' > '${progress_manual_ru}'"
    DEPENDS ${progress_sources}/ru/tivirim-progress.1 VERBATIM)
add_custom_target(tivirim_progress_docs ALL DEPENDS ${progress_manual} ${progress_manual_ru})
install(FILES ${progress_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${progress_manual_ru} DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)
