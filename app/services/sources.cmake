list(APPEND KEYQUILL_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/debug_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/method_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typing_keys.cpp
)
