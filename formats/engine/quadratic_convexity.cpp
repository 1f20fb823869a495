/*
 * Tests whether a quadratic expression given as terms is convex, or concave when asked. Diagonal
 * coefficients are summed per variable and must all have the required sign; then each distinct
 * off-diagonal pair, summed, must leave its 2×2 minor nonnegative.
 */
#include "formats/engine/quadratic_convexity.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace velorium {

namespace {

// An off-diagonal pair (i < j) as one sortable key.
std::uint64_t orderedPairKey(std::int32_t i, std::int32_t j) {
  // The smaller index goes in the high half, so sorting by key brings equal pairs together.
  return (std::uint64_t{static_cast<std::uint32_t>(i)} << 32) | static_cast<std::uint32_t>(j);
}

}  // namespace

bool isQuadraticConvex(const std::vector<QuadTerm>& terms, bool concave) {
  if (terms.empty()) return true;
  std::unordered_map<std::int32_t, double> diagonal;
  std::vector<std::pair<std::uint64_t, double>> off_diagonal;
  for (const QuadTerm& term : terms) {
    if (term.variable1 == term.variable2) {
      diagonal[term.variable1] += term.coefficient;
    } else {
      const auto [low, high] = std::minmax(term.variable1, term.variable2);
      off_diagonal.emplace_back(orderedPairKey(low, high), term.coefficient);
    }
  }
  for (const auto& [column, d] : diagonal) {
    // Concave allows no positive diagonal sum, convex no negative one.
    if (concave ? d > 0.0 : d < 0.0) return false;
  }
  auto diagonalOf = [&](std::uint64_t column) {
    const auto found = diagonal.find(static_cast<std::int32_t>(column));
    return found == diagonal.end() ? 0.0 : found->second;
  };
  std::sort(off_diagonal.begin(), off_diagonal.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < off_diagonal.size();) {
    const std::uint64_t key = off_diagonal[k].first;
    double sum = 0.0;
    for (; k < off_diagonal.size() && off_diagonal[k].first == key; ++k) sum += off_diagonal[k].second;
    const double h = sum / 2.0;
    // h is the symmetric matrix entry, half the pair's coefficient. E.g. 2 x0^2 + 2 x1^2 + 6 x0 x1
    // gives 2 * 2 - 3 * 3 = -5 < 0, so it is not convex.
    if (diagonalOf(key >> 32) * diagonalOf(key & 0xFFFFFFFFu) - h * h < 0.0) return false;
  }
  return true;
}

}  // namespace velorium
