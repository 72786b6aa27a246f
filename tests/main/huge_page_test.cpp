// Whole runs on pages far deeper and wider than real ones: read, extract,
// walk and tear down without a crash, or end with the call-depth stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "main/builtin_rules.h"
#include "support/replies.h"
#include "support/report_match.h"
#include "support/sanitizer.h"
#include "support/served_run.h"
#include "support/tls_server.h"

namespace {

const std::string kScript = "<script type=\"application/json\">{\"a\":1}</script>";

const int kDeep = 1000000;
// Each sibling target prints three lines, which AddressSanitizer makes several
// times slower.
const int kSiblings = kAddressSanitizer ? 200000 : 1000000;

std::string repeated(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct PageRun {
  ChildResult result;
  std::string out;  // standard output, written to a file
  bool closeNotify = false;
};

// A whole run of the driver on page, standard output going to a file.
PageRun runOn(const std::string& page) {
  TlsServer server({testPki().localhost, {{okReply(page)}}});
  std::string outPath = testing::TempDir() + "huge_page_out_" + std::to_string(getpid());
  std::ofstream(outPath).close();
  PageRun run;
  run.result = runListingInChild(server.url(kListingPath), {.stdoutPath = outPath});
  server.finish();
  std::ifstream in(outPath, std::ios::binary);
  run.out.assign(std::istreambuf_iterator<char>(in), {});
  std::remove(outPath.c_str());
  run.closeNotify = !server.connections().empty() && server.connections()[0].closeNotify;
  return run;
}

std::string prologue() {
  return urlLines("https://localhost:{PORT}" + kListingPath) +
         "###########\ndescriptor 0 content: " + descriptorText(testRule()) + "\n";
}

std::string withoutPort(std::string text) {
  std::size_t at = text.find("localhost:");
  if (at == std::string::npos) return text;
  std::size_t end = text.find('/', at);
  return text.replace(at + 10, end - at - 10, "{PORT}");
}

TEST(HugePage, ElementsNestedAMillionLevelsDeep) {
  std::string page =
      "<body><div class=\"css-19re50j\">" + repeated("<span>", kDeep) + "<p class=\"css-svet6u\">deep</p>" + kScript;
  PageRun run = runOn(page);
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.exitStatus, 0);
  EXPECT_EQ(withoutPort(run.out.substr(0, 400)).substr(0, prologue().size()), prologue());
  EXPECT_NE(run.out.find("found key [class] in : <p class=\"css-svet6u\">deep</p>\nvalue: css-svet6u\nKEY_MATCH\n"),
            std::string::npos);
  EXPECT_TRUE(run.out.ends_with("\n")) << run.out.substr(run.out.size() - 200);
  EXPECT_TRUE(run.closeNotify);
}

TEST(HugePage, AMillionSiblings) {
  std::string page = "<body><div class=\"css-19re50j\">" + repeated("<p class=\"css-svet6u\">x</p>", kSiblings) +
                     "</div>" + repeated("<br>", kSiblings) + kScript;
  PageRun run = runOn(page);
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.exitStatus, 0);
  const std::string target = "found key [class] in : <p class=\"css-svet6u\">x</p>\nvalue: css-svet6u\nKEY_MATCH\n";
  std::size_t targets = 0;
  for (std::size_t at = 0; (at = run.out.find(target, at)) != std::string::npos; at += target.size()) ++targets;
  EXPECT_EQ(targets, static_cast<std::size_t>(kSiblings));
  EXPECT_TRUE(run.closeNotify);
}

// The XML text of a target recurses once per level: far below the page's
// real depth, the run ends with the call-depth stop, not with a crash.
TEST(HugePage, XmlTextOfADeeplyNestedTargetEndsWithTheCallDepthStop) {
  std::string page = "<body><div class=\"css-19re50j\"><p class=\"css-svet6u\">" + repeated("<b>", 100000);
  PageRun run = runOn(page);
  EXPECT_EQ(withoutPort(run.out), prologue() + "1\n1\nc.attrs[key]: css-19re50j\ncontext_key_ MATCH\n");
  EXPECT_TRUE(isReport(run.result.err, {"runListing", "guardedPart", "getEntryFromHtml", "xmlText"},
                       "Error: call-depth limit of 2000 calls reached\n"));
  EXPECT_EQ(run.result.exitStatus, 1);
  EXPECT_EQ(run.result.signal, 0);
}

}  // namespace
