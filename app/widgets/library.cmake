# library views (QtWidgets: App library).
list(APPEND KEYQUILL_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/article_editor_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_card_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_cards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_poem_filter.cpp)
