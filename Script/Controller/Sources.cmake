list(APPEND SIREN_SCRIPT_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/Controller/MyJoystick.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Controller/MyJoystickSide.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Controller/StickMapping.cpp
)
