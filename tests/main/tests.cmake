# The driver as a program of its own, on a URL given as its argument.
add_executable(listing-driver ${CMAKE_CURRENT_LIST_DIR}/driver_program.cpp)
target_link_libraries(listing-driver PRIVATE scraper)
add_dependencies(unit_tests listing-driver)
target_compile_definitions(unit_tests PRIVATE DRIVER_BINARY="$<TARGET_FILE:listing-driver>")
