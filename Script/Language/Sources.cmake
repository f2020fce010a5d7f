list(APPEND SIREN_SCRIPT_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/Language/Language.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Language/LocationMessage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Language/ShortDate.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Language/TextReader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Language/lang.cpp
)
