#include "sim_step_coverage.h"

#include <cstddef>

namespace zelksim {
namespace {

constexpr std::size_t kFree = static_cast<std::size_t>(-1);

// Kuhn's augmenting path from single-line claim CLAIM: true when it got a
// line, moving the claims in its way to other lines they fit.
bool assign(std::size_t claim, const std::vector<std::vector<std::size_t>>& fits, std::vector<std::size_t>& owner,
            std::vector<bool>& visited) {
  for (std::size_t line : fits[claim]) {
    if (visited[line]) continue;
    visited[line] = true;
    if (owner[line] == kFree || assign(owner[line], fits, owner, visited)) {
      owner[line] = claim;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> StepCoverage::uncovered(const std::vector<std::string>& output) const {
  std::vector<bool> covered(output.size(), false);
  for (const Claim& claim : mClaims) {
    if (!claim.all) continue;
    for (std::size_t i = 0; i < output.size(); ++i) covered[i] = covered[i] || claim.test(output[i]);
  }
  // A single-line claim whose line a count covers already needs none of
  // its own: only the lines still uncovered are matched.
  std::vector<std::vector<std::size_t>> fits;
  for (const Claim& claim : mClaims) {
    if (claim.all) continue;
    fits.emplace_back();
    for (std::size_t i = 0; i < output.size(); ++i) {
      if (!covered[i] && claim.test(output[i])) fits.back().push_back(i);
    }
  }
  std::vector<std::size_t> owner(output.size(), kFree);
  for (std::size_t claim = 0; claim < fits.size(); ++claim) {
    std::vector<bool> visited(output.size(), false);
    assign(claim, fits, owner, visited);
  }
  std::vector<std::string> left;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (!covered[i] && owner[i] == kFree) left.push_back(output[i]);
  }
  return left;
}

}  // namespace zelksim
