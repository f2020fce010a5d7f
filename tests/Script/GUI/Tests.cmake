list(APPEND SIREN_SCRIPT_TESTS
  ${CMAKE_CURRENT_SOURCE_DIR}/GUI/DeviceHintTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GUI/IndicatorTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GUI/GarageTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GUI/MenuSettingsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GUI/MenuManagerTest.cpp
)
list(APPEND SIREN_SCRIPT_TEST_LIBS test_world nlohmann_json::nlohmann_json)
