# Views shared by screens (QtWidgets: App library).
list(APPEND KEYQUILL_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/app_title_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_update_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sidebar.cpp
)
# Each group of views keeps its own list.
foreach(group keyboard textview home library stats settings practice)
  include(${CMAKE_CURRENT_LIST_DIR}/${group}.cmake)
endforeach()
