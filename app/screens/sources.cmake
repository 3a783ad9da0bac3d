# One file per screen (QtWidgets: App library).
list(APPEND KEYQUILL_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/root_shell.cpp
)
# Each group of screens keeps its own list.
foreach(group home library stats settings practice)
  include(${CMAKE_CURRENT_LIST_DIR}/${group}.cmake)
endforeach()
