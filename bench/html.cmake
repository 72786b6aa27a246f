# HTML reader benchmark: our reader against libxml2's HTML parser on generated
# listing pages (libxml2 is a benchmark-only dependency).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(LIBXML2 QUIET IMPORTED_TARGET libxml-2.0)
endif()
find_package(Python3 COMPONENTS Interpreter QUIET)

if(LIBXML2_FOUND AND Python3_Interpreter_FOUND)
  set(HTML_BENCH_PAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/html-pages)
  set(HTML_BENCH_GENERATOR ${CMAKE_SOURCE_DIR}/../shared/tools/gen-listing-page.py)
  set(HTML_BENCH_PAGES)
  foreach(listings 20 500)
    set(page ${HTML_BENCH_PAGE_DIR}/listings-${listings}.html)
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${HTML_BENCH_PAGE_DIR}
      COMMAND ${Python3_EXECUTABLE} ${HTML_BENCH_GENERATOR} --listings ${listings} > ${page}
      DEPENDS ${HTML_BENCH_GENERATOR}
      COMMENT "Generating the ${listings}-listing benchmark page")
    list(APPEND HTML_BENCH_PAGES ${page})
  endforeach()
  add_custom_target(html_bench_pages DEPENDS ${HTML_BENCH_PAGES})

  add_executable(html_bench ${CMAKE_CURRENT_SOURCE_DIR}/html_bench.cpp)
  target_link_libraries(html_bench PRIVATE scraper benchmark::benchmark PkgConfig::LIBXML2)
  target_compile_definitions(html_bench PRIVATE HTML_BENCH_PAGE_DIR="${HTML_BENCH_PAGE_DIR}")
  add_dependencies(html_bench html_bench_pages)
else()
  message(STATUS "html_bench skipped: libxml-2.0 (pkg-config) or python3 not found")
endif()
