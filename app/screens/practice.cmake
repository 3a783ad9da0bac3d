# practice screens (QtWidgets: App library).
list(APPEND KEYQUILL_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/practice_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/practice_parts.cpp
)
