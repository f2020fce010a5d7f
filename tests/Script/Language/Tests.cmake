list(APPEND SIREN_SCRIPT_TESTS
  ${CMAKE_CURRENT_SOURCE_DIR}/Language/DetectionTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Language/TextReaderTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Language/TextTableTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Language/ShortDateTest.cpp
)
list(APPEND SIREN_SCRIPT_TEST_LIBS test_http test_world nlohmann_json::nlohmann_json)
