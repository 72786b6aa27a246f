# Baseline writer for bench/whole_run.py.
add_executable(write_lines ${CMAKE_CURRENT_LIST_DIR}/write_lines.cpp)
