# practice views (QtWidgets: App library).
list(APPEND KEYQUILL_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/app_slider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_focus.cpp
)
