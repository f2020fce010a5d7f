list(APPEND SIREN_SCRIPT_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/Camera/FollowCameraTest.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/Camera/CameraInsetTest.cpp)
list(APPEND SIREN_SCRIPT_TEST_LIBS test_world)
