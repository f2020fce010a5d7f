list(APPEND SIREN_SCRIPT_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/Manager/ClassWideState.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Manager/GamePlay.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Manager/GraphicsQuality.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Manager/TimeText.cpp
)
