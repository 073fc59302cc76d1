/*
 * Feeds a line reader from string streams and checks that a prompt goes out before each read,
 * including the read that finds the end.
 */
#include "sim_stream_line_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

namespace {

TEST(StreamLineReader, ShowsThePromptBeforeEachLineAndEndsItsLineAtTheEnd) {
  // The last line has no newline and still counts as a line; the empty one before it comes back as
  // an empty string, not as the end.
  std::istringstream in("first\n\nlast");
  std::ostringstream prompts;
  zelksim::StreamLineReader reader(in, &prompts);

  EXPECT_EQ(reader.readLine("p> "), std::optional<std::string>("first"));
  EXPECT_EQ(reader.readLine("p> "), std::optional<std::string>(""));
  EXPECT_EQ(reader.readLine("q> "), std::optional<std::string>("last"));
  EXPECT_EQ(reader.readLine("q> "), std::nullopt);
  EXPECT_EQ(prompts.str(), "p> p> q> q> \n");
}

TEST(StreamLineReader, WithoutAPromptStreamShowsNothing) {
  std::istringstream in("line\n");
  zelksim::StreamLineReader reader(in, nullptr);

  EXPECT_EQ(reader.readLine("p> "), std::optional<std::string>("line"));
  EXPECT_EQ(reader.readLine("p> "), std::nullopt);
}

}  // namespace
