/*
 * Splits a report into lines and checks its trace part and its final error line separately.
 * tracedProcedures() turns each line before the last into a procedure name, and isReport() uses
 * the same helpers to give a gtest result that describes the first mismatch it meets. No state is
 * kept between calls.
 */
#include "support/report_match.h"

#include <cctype>

#include "support/last_line.h"

namespace {

// The procedure of a "file(line) procedure" line, or "" when line has another form.
std::string procedureOf(const std::string& line) {
  // For "a.cpp(12) run", blank is 8 and open is 5, the digits at 6 and 7 pass, and the text from
  // 10 on, "run", is returned.
  std::size_t blank = line.find(") ");
  // Searching backwards from blank keeps parentheses in the procedure itself, as in "f(int)", from
  // being taken for those of the line number. When blank is npos this searches the whole line, and
  // the next check rejects it.
  std::size_t open = line.rfind('(', blank);
  if (blank == std::string::npos || open == std::string::npos || open == 0 || open + 1 == blank) return "";
  for (std::size_t i = open + 1; i < blank; ++i)
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return "";
  return line.substr(blank + 2);
}

// The lines of text before its last line, without their newlines.
std::vector<std::string> linesBeforeLast(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t newline = text.find('\n', at);
    if (newline == std::string::npos) newline = text.size();
    lines.push_back(text.substr(at, newline - at));
    // Steps over the newline, so text that ends in one yields no extra empty line; without a final
    // newline this goes past size() and ends the loop.
    at = newline + 1;
  }
  if (!lines.empty()) lines.pop_back();
  return lines;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return "[" + out + "]";
}

}  // namespace

std::vector<std::string> tracedProcedures(const std::string& report) {
  std::vector<std::string> procs;
  // A line of another form adds "", so the result keeps one entry for each line.
  for (const std::string& line : linesBeforeLast(report)) procs.push_back(procedureOf(line));
  return procs;
}

testing::AssertionResult isReport(const std::string& report, const std::vector<std::string>& procs,
                                  const std::string& errorLine) {
  if (lastLine(report) != errorLine)
    return testing::AssertionFailure() << "last line is\n  " << lastLine(report) << "not\n  " << errorLine
                                       << "in the report\n"
                                       << report;
  for (const std::string& line : linesBeforeLast(report))
    if (procedureOf(line).empty())
      return testing::AssertionFailure() << "not a call-trace line: " << line << "\nin the report\n" << report;
  std::vector<std::string> traced = tracedProcedures(report);
  // Only the first name is tied to a position; an empty procs skips this check.
  if (!procs.empty() && (traced.empty() || traced.front() != procs.front()))
    return testing::AssertionFailure() << "the traced procedures " << joined(traced) << " do not begin with "
                                       << procs.front();
  // Counts how many of procs have been met in order. With traced [main, a, b] and procs [main, b],
  // found becomes 1 at main, stays 1 at a and becomes 2 at b. A name listed twice in procs must
  // also be traced twice.
  std::size_t found = 0;
  for (const std::string& proc : traced)
    if (found < procs.size() && proc == procs[found]) ++found;
  if (found < procs.size())
    return testing::AssertionFailure() << "the traced procedures " << joined(traced) << " do not include "
                                       << joined(procs) << " in this order";
  return testing::AssertionSuccess();
}
