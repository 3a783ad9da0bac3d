# home views (QtWidgets: App library).
list(APPEND KEYQUILL_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/hoverable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lesson_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mode_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mode_presentation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_column.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recent_row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/responsive_grid.cpp)
