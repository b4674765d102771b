# Included from src/main/platform/espeak: the pop-up's speech logic
# (speak the search box, the speech error page), portable and without Qt.
add_library(qv_speech_logic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/speak_search_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/speech_error_page.cpp
)
target_link_libraries(qv_speech_logic PUBLIC qv_common qv_glossary)
