list(APPEND KEYQUILL_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/app_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_store_backup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collection_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local_days.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/write_queue.cpp
)
