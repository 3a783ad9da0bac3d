# keyboard views (QtWidgets: App library).
list(APPEND KEYQUILL_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/virtual_keyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_variant_picker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_variant_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_shadow.cpp)
