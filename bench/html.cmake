# HTML reader benchmark: our reader against libxml2's HTML parser on generated
# listing pages (libxml2 is a benchmark-only dependency).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(LIBXML2 QUIET IMPORTED_TARGET libxml-2.0)
endif()
if(LIBXML2_FOUND)
  add_executable(html_bench ${CMAKE_CURRENT_SOURCE_DIR}/html_bench.cpp)
  target_link_libraries(html_bench PRIVATE scraper benchmark::benchmark PkgConfig::LIBXML2)
  target_compile_definitions(html_bench PRIVATE HTML_BENCH_PAGE_DIR="${BENCH_PAGE_DIR}")
  add_dependencies(html_bench bench_pages)
else()
  message(STATUS "html_bench skipped: libxml-2.0 (pkg-config) not found")
endif()
