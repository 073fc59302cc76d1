/*
 * Sends HTTP requests straight to a PanelSite, without a network, and checks its answers. Pages
 * and refused requests are answered within handle(). An accepted command is queued in the
 * PanelCommands shared with the site, and its answer waits until the prompt side has taken the
 * line with readLine() and reported through console() or errors(). The tests play that prompt side
 * themselves, and end() settles whatever is still waiting.
 */
#include "sim_panel_site.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zelksim {
namespace {

// A command request that passes the checks: its host is one the fixture allows, and its origin is
// empty, which the site accepts.
HttpRequest command(std::string body) { return {"POST", "/command", "127.0.0.1:8765", "", std::move(body)}; }

class PanelSiteTest : public testing::Test {
protected:
  // The port is part of the match, so the hosts are listed with it.
  PanelSiteTest() { mSite.allowHosts({"127.0.0.1:8765", "localhost:8765"}); }

  // The answer to REQUEST, when it came at once.
  std::optional<HttpResponse> handle(HttpRequest request) {
    std::optional<HttpResponse> answer;
    // The callback writes to a local variable, so this helper suits only requests answered before
    // handle() returns. Tests that queue a command pass a callback of their own whose target lives
    // longer.
    mSite.handle(request, [&answer](HttpResponse response) { answer = std::move(response); });
    return answer;
  }

  // Must stay declared before mSite, which is constructed from it; members are also destroyed in
  // reverse order, so it outlives the site.
  PanelCommands mCommands;
  PanelSite mSite{mCommands};
};

struct SiteCase {
  const char* name;
  HttpRequest request;
  unsigned status;
  const char* body;  // what the answer's body holds
};

// Uses WithParamInterface rather than TestWithParam because PanelSiteTest already brings in
// testing::Test.
class PanelSiteAnswers : public PanelSiteTest, public testing::WithParamInterface<SiteCase> {};

TEST_P(PanelSiteAnswers, AtOnceWhatRunsNoCommand) {
  const std::optional<HttpResponse> answer = handle(GetParam().request);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, GetParam().status);
  EXPECT_NE(answer->body.find(GetParam().body), std::string::npos) << answer->body;
  // Even a refused "quit" must leave nothing behind, so the read after close() has to come back
  // empty.
  mCommands.close();
  EXPECT_EQ(mCommands.readLine(""), std::nullopt) << "no line reached the prompt";
}

// The query in /panel.js?v=1 does not affect which page is found. OtherSite has an allowed host
// and fails on its origin alone, while PageForOtherHost shows that the host check covers plain
// page requests as well as commands.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelSiteAnswers,
    testing::Values(
        SiteCase{"Page", {"GET", "/", "localhost:8765", "", ""}, 200, "<title>zelk-sim panel</title>"},
        SiteCase{"Script", {"GET", "/panel.js?v=1", "127.0.0.1:8765", "", ""}, 200, "new EventSource('/events')"},
        SiteCase{"Elsewhere", {"GET", "/secrets", "127.0.0.1:8765", "", ""}, 404, "no /secrets here"},
        SiteCase{"PostedPage", {"POST", "/", "127.0.0.1:8765", "", ""}, 405, "only GET"},
        SiteCase{"CommandByGet", {"GET", "/command", "127.0.0.1:8765", "", ""}, 405, "only POST"},
        SiteCase{"TwoLines", command("host register\nhost connect"), 400, "a command is one line"},
        SiteCase{"OtherSite",
                 {"POST", "/command", "127.0.0.1:8765", "http://example.com", "quit"},
                 403,
                 "only from the panel's own page, not from http://example.com"},
        SiteCase{"OtherHost",
                 {"POST", "/command", "attacker.example:8765", "", "quit"},
                 403,
                 "the Host \"attacker.example:8765\" is not the address the panel is served at"},
        SiteCase{"PageForOtherHost", {"GET", "/", "attacker.example:8765", "", ""}, 403, "the Host"}),
    [](const testing::TestParamInfo<SiteCase>& param) { return std::string(param.param.name); });

TEST_F(PanelSiteTest, HandsACommandToThePromptAndAnswersWithWhatThePromptReported) {
  std::vector<nlohmann::json> answers;
  const auto keep = [&answers](HttpResponse response) {
    EXPECT_EQ(response.contentType, "application/json");
    answers.push_back(nlohmann::json::parse(response.body));
  };
  // The line ending at the end of the body is stripped and does not count as a second line, unlike
  // the newline in the middle of the TwoLines case.
  HttpRequest fromPage = command("pwer 1 10\r\n");
  fromPage.origin = "http://127.0.0.1:8765";
  mSite.handle(fromPage, keep);
  mSite.handle(command("help"), keep);
  EXPECT_EQ(mCommands.readLine(""), "pwer 1 10");
  mCommands.errors() << "<stdin>:1: unknown command \"pwer\"; did you mean \"power\"?\n";
  // Reading the next line marks the end of the previous one: what was written since the first read
  // belongs to "pwer 1 10", and what follows belongs to "help".
  EXPECT_EQ(mCommands.readLine(""), "help");
  mCommands.console() << "  power ENGINE STATE\n";
  // No further read follows "help", so end() is what completes its answer.
  mCommands.end();
  ASSERT_EQ(answers.size(), 2u);
  // Text written to errors() makes "ok" false; "help" wrote only to console(), so its answer has
  // "ok" true and an empty "error".
  EXPECT_EQ(answers[0], nlohmann::json::parse(R"({"ok":false,"output":"",
      "error":"<stdin>:1: unknown command \"pwer\"; did you mean \"power\"?\n"})"));
  EXPECT_EQ(answers[1], nlohmann::json::parse(R"({"ok":true,"error":"","output":"  power ENGINE STATE\n"})"));
}

TEST_F(PanelSiteTest, ALineQueuedWhenThePromptEndsIsAnsweredWithAnError) {
  std::optional<HttpResponse> answer;
  mSite.handle(command("power 1 10"), [&answer](HttpResponse response) { answer = std::move(response); });
  // The line was never read, so end() itself has to answer it; otherwise the request would stay
  // open.
  mCommands.end();
  ASSERT_TRUE(answer);
  EXPECT_EQ(nlohmann::json::parse(answer->body)["error"], "the simulator ended before the line ran");
  mSite.handle(command("power 1 7"), [&answer](HttpResponse response) { answer = std::move(response); });
  EXPECT_EQ(nlohmann::json::parse(answer->body)["ok"], false) << "after the end, at once";
}

}  // namespace
}  // namespace zelksim
