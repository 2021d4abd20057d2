# The layout walk over every phone: one program of its own, so that its cases (a whole game
# scene opened screen by screen, once per phone) take turns rather than all starting at once.
if(TARGET axel_game)
  add_executable(game_ui_layout_tests "${CMAKE_CURRENT_SOURCE_DIR}/game/ui/layout/LayoutCheckWalk.cpp")
  target_compile_options(game_ui_layout_tests PRIVATE ${AXEL_WARNINGS})
  target_include_directories(game_ui_layout_tests PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(game_ui_layout_tests PRIVATE axel_game axel_test_support GTest::gtest
                                                     GTest::gmock GTest::gtest_main)
  target_compile_definitions(game_ui_layout_tests PRIVATE
    AXEL_TEST_FIXTURES="${AXEL_TEST_FIXTURES}" AXEL_ASSETS_DIR="${AXEL_ASSETS_DIR}")
  gtest_discover_tests(game_ui_layout_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES TIMEOUT 120 RESOURCE_LOCK game_ui_layout_walk)
endif()
