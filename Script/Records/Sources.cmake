list(APPEND SIREN_SCRIPT_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/Records/AchievementList.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Records/Achievements.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Records/Leaderboard.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Records/StoredTables.cpp
)
