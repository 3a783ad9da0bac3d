# stats views (QtWidgets: App library).
list(APPEND KEYQUILL_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/charts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/confirm_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stats_record_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stats_summary.cpp
)
