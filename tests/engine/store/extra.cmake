# A second program for the store tests: a process that opens the store, does one thing and
# ends, so a test can run it twice and see what survived the first process.
add_executable(store_probe "${CMAKE_CURRENT_SOURCE_DIR}/engine/store/probe/StoreProbe.cpp")
target_compile_options(store_probe PRIVATE ${AXEL_WARNINGS})
target_link_libraries(store_probe PRIVATE axel_engine)
if(TARGET engine_store_tests)
  add_dependencies(engine_store_tests store_probe)
  target_compile_definitions(engine_store_tests PRIVATE
    AXEL_STORE_PROBE="$<TARGET_FILE:store_probe>")
endif()
