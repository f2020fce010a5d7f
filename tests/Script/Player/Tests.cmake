list(APPEND SIREN_SCRIPT_TESTS
  ${CMAKE_CURRENT_SOURCE_DIR}/Player/PlayerScene.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Player/DrivingTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Player/WeaponTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Player/DamageTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Player/EffectsTest.cpp
)
list(APPEND SIREN_SCRIPT_TEST_LIBS test_world)
