# The page's own copy of the game's font and sounds, in build/web/page-assets/: the font holds
# only the printable ASCII that every text of the game is written in (tools/page-font), and
# each sound is an MP3 file beside its WAV's name (lame), which every browser decodes, at a
# tenth of the size. The desktop keeps the files of assets/.
set(KORVANTH_PAGE_ASSETS ${CMAKE_BINARY_DIR}/page-assets)
# Debian's python, where python3-fonttools is.
find_program(KORVANTH_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(KORVANTH_LAME lame REQUIRED)

set(KORVANTH_PAGE_ASSET_FILES ${KORVANTH_PAGE_ASSETS}/fonts/Andika-R.ttf
  ${KORVANTH_PAGE_ASSETS}/fonts/OFL.txt)
add_custom_command(OUTPUT ${KORVANTH_PAGE_ASSETS}/fonts/Andika-R.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVANTH_PAGE_ASSETS}/fonts
  COMMAND ${KORVANTH_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/page-font
    ${CMAKE_CURRENT_SOURCE_DIR}/assets/fonts/Andika-R.ttf ${KORVANTH_PAGE_ASSETS}/fonts/Andika-R.ttf
  DEPENDS assets/fonts/Andika-R.ttf tools/page-font VERBATIM)
add_custom_command(OUTPUT ${KORVANTH_PAGE_ASSETS}/fonts/OFL.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/assets/fonts/OFL.txt
    ${KORVANTH_PAGE_ASSETS}/fonts/OFL.txt
  DEPENDS assets/fonts/OFL.txt VERBATIM)

# 64 kbit/s, one channel, as the WAVs are: lame's own tag says where the sound starts and ends,
# so the browser decodes it to the WAV's length, sample for sample.
file(GLOB KORVANTH_WAV_FILES CONFIGURE_DEPENDS assets/audio/*.wav)
foreach(wav ${KORVANTH_WAV_FILES})
  get_filename_component(stem "${wav}" NAME_WLE)
  set(mp3 "${KORVANTH_PAGE_ASSETS}/audio/${stem}.mp3")
  add_custom_command(OUTPUT "${mp3}"
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVANTH_PAGE_ASSETS}/audio
    COMMAND ${KORVANTH_LAME} --quiet --noreplaygain -m m -b 64 "${wav}" "${mp3}"
    DEPENDS "${wav}" VERBATIM)
  list(APPEND KORVANTH_PAGE_ASSET_FILES "${mp3}")
endforeach()
add_custom_target(korvanth_page_assets DEPENDS ${KORVANTH_PAGE_ASSET_FILES})
