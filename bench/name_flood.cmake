# Reader time on a file, for bench/name_flood.py.
add_executable(name_flood ${CMAKE_CURRENT_LIST_DIR}/name_flood.cpp)
target_link_libraries(name_flood PRIVATE main)
