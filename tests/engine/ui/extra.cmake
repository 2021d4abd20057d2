# The sandbox screen in a real window under a virtual display, through the renderer's wrapper.
file(GLOB ui_window_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/engine/ui/window/*.cpp")
add_executable(ui_window_tests ${ui_window_sources})
target_compile_options(ui_window_tests PRIVATE ${AXEL_WARNINGS})
target_include_directories(ui_window_tests PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(ui_window_tests PRIVATE axel_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(ui_window_tests PRIVATE AXEL_ASSETS_DIR="${AXEL_ASSETS_DIR}")
add_test(NAME engine_ui_window
         COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/engine/render/window/run_with_display.sh"
                 "$<TARGET_FILE:ui_window_tests>")
set_tests_properties(engine_ui_window PROPERTIES TIMEOUT 300)
