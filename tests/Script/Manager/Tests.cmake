list(APPEND SIREN_SCRIPT_TESTS
  ${CMAKE_CURRENT_SOURCE_DIR}/Manager/PlayScene.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Manager/GamePlayTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Manager/GraphicsQualityTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Manager/SpawningTest.cpp
)
list(APPEND SIREN_SCRIPT_TEST_LIBS test_world)
