# Extraction on nested context elements (run by hand, see the source).
add_executable(nested_contexts ${CMAKE_CURRENT_LIST_DIR}/nested_contexts.cpp)
target_link_libraries(nested_contexts PRIVATE main)
