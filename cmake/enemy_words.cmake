# Writes generated/opponent/enemy_words.h: each enemy message's words, read from
# art/messages/NAME.txt, as a string constant enemy_words_NAME (dashes become underscores).
set(KORVANTH_ENEMY_WORDS "")
file(GLOB KORVANTH_MESSAGE_TEXTS "${CMAKE_CURRENT_SOURCE_DIR}/art/messages/*.txt")
list(SORT KORVANTH_MESSAGE_TEXTS)
foreach(text ${KORVANTH_MESSAGE_TEXTS})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${text}")
  get_filename_component(stem "${text}" NAME_WE)
  string(REPLACE "-" "_" stem "${stem}")
  file(READ "${text}" words)
  string(STRIP "${words}" words)
  string(REPLACE "\n" " " words "${words}")
  string(APPEND KORVANTH_ENEMY_WORDS
    "inline constexpr const char* enemy_words_${stem} = R\"words(${words})words\";\n")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_SOURCE_DIR}/art/messages")
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/generated/opponent/enemy_words.h"
  CONTENT "// Made by cmake/enemy_words.cmake from art/messages/: the enemy's spoken lines.
#pragma once

namespace korvanth {

@KORVANTH_ENEMY_WORDS@
}  // namespace korvanth
" @ONLY)
