# Tests that draw into a real window: built as their own program and run through a wrapper
# that starts a virtual display when there is none.
file(GLOB render_window_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/engine/render/window/*.cpp")
add_executable(render_window_tests ${render_window_sources})
target_compile_options(render_window_tests PRIVATE ${AXEL_WARNINGS})
target_include_directories(render_window_tests PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(render_window_tests PRIVATE axel_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(render_window_tests PRIVATE AXEL_ASSETS_DIR="${AXEL_ASSETS_DIR}")
add_test(NAME engine_render_window
         COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/engine/render/window/run_with_display.sh"
                 "$<TARGET_FILE:render_window_tests>")
set_tests_properties(engine_render_window PROPERTIES TIMEOUT 300)
