# Sources of this area: core logic goes to KEYQUILL_CORE_SOURCES (no QtWidgets),
# widgets to KEYQUILL_APP_SOURCES.
list(APPEND KEYQUILL_CORE_SOURCES)
list(APPEND KEYQUILL_APP_SOURCES)
