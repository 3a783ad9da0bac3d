list(APPEND KEYQUILL_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/article.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/date_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lesson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/poem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/practice_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_util.cpp
  ${CMAKE_CURRENT_LIST_DIR}/writing_entry.cpp
)
list(APPEND KEYQUILL_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/game_kind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_typography.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/practice_display.cpp
)
