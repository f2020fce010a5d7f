list(APPEND SIREN_SCRIPT_TESTS
  ${CMAKE_CURRENT_SOURCE_DIR}/Language/DetectionTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Language/TextTableTest.cpp
)
list(APPEND SIREN_SCRIPT_TEST_LIBS test_http nlohmann_json::nlohmann_json)
