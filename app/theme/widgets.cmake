# The theme's visual half: it draws with QtWidgets, so it lives in the App library.
list(APPEND KEYQUILL_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/app_theme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/components.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_styles.cpp
)
