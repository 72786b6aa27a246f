# JSON reader and trace walk on the JSON document of generated listing pages,
# beside RapidJSON (Debian's rapidjson-dev, used only here as a baseline).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(JSON_BENCH_PAGES ${CMAKE_CURRENT_BINARY_DIR}/json_bench_pages)
set(JSON_BENCH_PAGE_FILES)
foreach(listings 20 500)
  set(page ${JSON_BENCH_PAGES}/listings-${listings}.html)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${JSON_BENCH_PAGES}
    COMMAND sh -c "'${Python3_EXECUTABLE}' '${CMAKE_SOURCE_DIR}/../shared/tools/gen-listing-page.py' --listings ${listings} > '${page}'"
    COMMENT "Generating a listing page with ${listings} listings"
    VERBATIM)
  list(APPEND JSON_BENCH_PAGE_FILES ${page})
endforeach()
add_custom_target(json_bench_pages DEPENDS ${JSON_BENCH_PAGE_FILES})

add_executable(json_bench ${CMAKE_CURRENT_SOURCE_DIR}/json_bench.cpp)
target_link_libraries(json_bench PRIVATE scraper benchmark::benchmark)
target_compile_definitions(json_bench PRIVATE JSON_BENCH_PAGES="${JSON_BENCH_PAGES}")
add_dependencies(json_bench json_bench_pages)
