# The ad service's game identifiers are build settings, one for Android and one for every other platform.
set(SIREN_AD_GAME_ID_ANDROID "siren-city-android" CACHE STRING "The ad service's game identifier on Android")
set(SIREN_AD_GAME_ID_IOS "siren-city-ios" CACHE STRING "The ad service's game identifier on every other platform")
list(APPEND SIREN_SCRIPT_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Ad/AdManager.cpp)
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/Ad/AdManager.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             SIREN_AD_GAME_ID_ANDROID="${SIREN_AD_GAME_ID_ANDROID}" SIREN_AD_GAME_ID_IOS="${SIREN_AD_GAME_ID_IOS}")
