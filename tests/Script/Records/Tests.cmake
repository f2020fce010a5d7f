list(APPEND SIREN_SCRIPT_TESTS
  ${CMAKE_CURRENT_SOURCE_DIR}/Records/LeaderboardTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Records/AchievementsTest.cpp
)
