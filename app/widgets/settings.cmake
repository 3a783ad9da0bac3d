# settings views (QtWidgets: App library).
list(APPEND KEYQUILL_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/settings_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toast.cpp)
