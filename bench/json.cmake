# JSON reader and trace walk on the JSON document of generated listing pages,
# beside RapidJSON (Debian's rapidjson-dev, used only here as a baseline).
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
add_executable(json_bench ${CMAKE_CURRENT_SOURCE_DIR}/json_bench.cpp)
target_include_directories(json_bench SYSTEM PRIVATE ${RAPIDJSON_INCLUDE_DIR})
target_link_libraries(json_bench PRIVATE main benchmark::benchmark)
target_compile_definitions(json_bench PRIVATE JSON_BENCH_PAGES="${BENCH_PAGE_DIR}")
add_dependencies(json_bench bench_pages)
