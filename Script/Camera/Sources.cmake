list(APPEND SIREN_SCRIPT_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/Camera/CameraFollow.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Camera/CameraFollowCop.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Camera/CameraInset.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Camera/FollowLaw.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Camera/ReplayCamera.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Camera/TrackPlayer.cpp
)
