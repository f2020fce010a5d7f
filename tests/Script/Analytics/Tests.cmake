list(APPEND SIREN_SCRIPT_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/Analytics/AnalyticsManagerTest.cpp)
