list(APPEND KEYQUILL_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/debug_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_trace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/method_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typing_keys.cpp
)
list(APPEND KEYQUILL_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/plugin_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_controller.cpp
)
# The update base URL is fixed at build time; empty turns updates off.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/update_service.cpp PROPERTIES
  COMPILE_DEFINITIONS "KEYQUILL_UPDATE_BASE_URL=\"${KEYQUILL_UPDATE_BASE_URL}\"")
