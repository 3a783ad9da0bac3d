# textview views (QtWidgets: App library).
list(APPEND KEYQUILL_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tian_zi_ge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/four_line_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typing_text_view.cpp)
