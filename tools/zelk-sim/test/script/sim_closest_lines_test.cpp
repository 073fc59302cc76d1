/*
 * Checks the choice of lines to show next to an expected line that did not occur: those of the
 * step that share the most leading words with it, with ties all kept in step order. One fixed step
 * serves every case of the parameterized test.
 */
#include "sim_closest_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct Closeness {
  const char* wanted;
  Lines closest;
};

class ClosestLines : public ::testing::TestWithParam<Closeness> {};

const Lines kStep = {
    "host confirm registerModule",
    "client A printer printEngineStateChanged {state=5,warmUpTime=0}",
    "client A printer printerStatusChanged 3",
    "client B printer printEngineStateChanged {state=6,warmUpTime=0}",
    "engine getWarmUpTime -> 0",
};

TEST_P(ClosestLines, AreThoseSharingTheMostLeadingWords) {
  EXPECT_EQ(zelksim::closestLines(kStep, GetParam().wanted), GetParam().closest) << GetParam().wanted;
}

// "client A printer x" shares three words with two lines. "client C ..." shares only "client", so
// all three client lines tie, although the rest of it equals the last of them. Blanks between
// words do not count, and "hostconfirm" matches no whole word.
INSTANTIATE_TEST_SUITE_P(
    Step, ClosestLines,
    ::testing::Values(Closeness{"client A printer printEngineStateChanged {state=6,warmUpTime=0}",
                                {"client A printer printEngineStateChanged {state=5,warmUpTime=0}"}},
                      Closeness{"client A printer x", {kStep[1], kStep[2]}},
                      Closeness{"client C printer printEngineStateChanged {state=6,warmUpTime=0}",
                                {kStep[1], kStep[2], kStep[3]}},
                      Closeness{"host   confirm  registerModule", {"host confirm registerModule"}},
                      Closeness{"host confirm prepareModule", {"host confirm registerModule"}},
                      Closeness{"tovi tovi RegisterServer <ZelkServer>", {}}, Closeness{"", {}},
                      Closeness{"hostconfirm", {}}));

TEST(ClosestLines, OfAStepWithoutLinesAreNone) { EXPECT_TRUE(zelksim::closestLines({}, "host up").empty()); }

}  // namespace
