// Checks of an error report on standard error that pin what users read: the
// procedures of the call trace and their order, and the error line. Source
// files and line numbers are left out; they move with every change.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// "Error: unhandled exception: <message> [<type>]" with its newline.
inline std::string errorLine(const std::string& message, const std::string& type) {
  return "Error: unhandled exception: " + message + " [" + type + "]\n";
}

// The procedure named by each "file(line) procedure" line before the report's
// last line, outermost first.
std::vector<std::string> tracedProcedures(const std::string& report);

// Passes when every line of report but the last is a "file(line) procedure"
// line, their procedures begin with procs[0] and include the rest of procs in
// this order (others may stand between), and the last line is exactly
// errorLine, with its newline.
testing::AssertionResult isReport(const std::string& report, const std::vector<std::string>& procs,
                                  const std::string& errorLine);
