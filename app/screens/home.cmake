# home screens (QtWidgets: App library).
list(APPEND KEYQUILL_APP_SOURCES ${CMAKE_CURRENT_LIST_DIR}/home_screen.cpp)
list(APPEND KEYQUILL_APP_SOURCES ${CMAKE_CURRENT_LIST_DIR}/picker_screen.cpp)
