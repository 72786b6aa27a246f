// The system's errors. Each records the call trace live when it is raised;
// nothing but the driver's top level catches them, and it reports them with
// writeReport.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "report/call_trace.h"

struct Error : std::exception {
  Error(const char* typeName, std::string message);
  const char* what() const noexcept override { return message.c_str(); }

  const char* typeName;  // shown in the report, e.g. "IOError"
  std::string message;
  std::vector<const calltrace::Frame*> trace;  // outermost call first
};

// A failed write to standard output (piece output).
struct IOError : Error {
  explicit IOError(std::string text) : Error("IOError", std::move(text)) {}
};

// The HTTP client or its TLS layer failed, or the server answered 400 to 599.
struct HttpError : Error {
  explicit HttpError(std::string text) : Error("HttpRequestError", std::move(text)) {}
};

// The HTML reader or the element-tree operations failed.
struct HtmlError : Error {
  explicit HtmlError(std::string text) : Error("HtmlError", std::move(text)) {}
};

// The JSON text is not one JSON value, or nests too deeply.
struct JsonError : Error {
  explicit JsonError(std::string text) : Error("JsonParsingError", std::move(text)) {}
};

// A list was indexed outside its elements.
struct IndexError : Error {
  explicit IndexError(std::string text) : Error("IndexDefect", std::move(text)) {}
};

// The report of an error as it goes to standard error: the recorded trace, one
// "file(line) proc" line per call, outermost first, then
// "Error: unhandled exception: <message> [<type>]".
std::string reportText(const Error& error);

// Writes reportText(error) to standard error in one write.
void writeReport(const Error& error);
