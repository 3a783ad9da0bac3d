list(APPEND KEYQUILL_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/typing_session.cpp
)
list(APPEND KEYQUILL_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/game_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mole_engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/speed_run_engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tile_engine.cpp
)
