# HTML reader benchmark: our reader against libxml2's HTML parser on generated
# listing pages (libxml2 is a benchmark-only dependency).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
add_executable(html_bench ${CMAKE_CURRENT_SOURCE_DIR}/html_bench.cpp)
target_link_libraries(html_bench PRIVATE main benchmark::benchmark PkgConfig::LIBXML2)
target_compile_definitions(html_bench PRIVATE HTML_BENCH_PAGE_DIR="${BENCH_PAGE_DIR}")
add_dependencies(html_bench bench_pages)
