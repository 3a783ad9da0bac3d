# One file per screen (QtWidgets: App library).
list(APPEND KEYQUILL_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/root_shell.cpp
)
