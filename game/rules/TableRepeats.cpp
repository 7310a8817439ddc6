/*
 * Finds levels that would play much like an earlier one in the list and reports each finding in
 * words. The constructor turns every level into five texts, held in vectors that run parallel to
 * the list, and Problems mostly compares those texts. Boards are read through BoardImage::Of,
 * which gives the eight turned and mirrored views, and the smallest of the eight texts stands for
 * them all, so symmetric boards get equal keys. The one-card test and the wording of a shift go
 * back to the levels, so the list must outlive the object and stay unchanged.
 */
#include "game/rules/TableRepeats.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <map>

#include "game/rules/LevelKey.h"

namespace {

constexpr int kSymmetries = 8;
constexpr int kUsesAllowed = 3;  // a recipe, a card set or a shape may come back this often

// Sorts its own copy, so the order of a hand does not count: {3,1,2} and {2,3,1} both give
// "1,2,3".
std::string Joined(std::vector<int32_t> v) {
  std::sort(v.begin(), v.end());
  std::string s;
  for (int32_t n : v) s += (s.empty() ? "" : ",") + std::to_string(n);
  return s;
}

// The smallest of the eight images, each as text, with `shift` taken off every number.
std::string Smallest(const LevelData& level, int shift, bool shapeOnly) {
  std::string best;
  for (int m = 0; m < kSymmetries; ++m) {
    const BoardImage b = BoardImage::Of(level, m);
    std::string s = fmt::format("{}x{}:", b.cols, b.rows);
    for (int c : b.cells) {
      if (c < 0) s += '#';
      else if (c == 0 || shapeOnly) s += '.';
      else s += std::to_string(c - shift) + ' ';
      // The gap after a number keeps neighbours apart; without it the cells 1, 12 and 11, 2 would
      // both read "112".
      s += ' ';
    }
    if (best.empty() || s < best) best = s;
  }
  return best;
}

std::vector<int32_t> BoardCards(const LevelData& level) {
  std::vector<int32_t> cards;
  for (int c : BoardImage::Of(level, 0).cells)
    if (c > 0) cards.push_back(c);
  return cards;
}

// Every number of the level moved so that its smallest is 1: a level and its copy one
// higher read the same.
int Shift(const LevelData& level) {
  // Goal, hand and board share one shift. With goal 5 and cards 3 and 4 the lowest is 3 and the
  // shift 2, giving goal 3 and cards 1 and 2; the copy one higher has shift 3 and gives the same.
  int32_t low = level.GoalNumber;
  for (int32_t n : level.CardNum) low = std::min(low, n);
  for (int32_t n : BoardCards(level)) low = std::min(low, n);
  return low - 1;
}

std::string ShiftedKey(const LevelData& level) {
  const int shift = Shift(level);
  std::vector<int32_t> hand;
  for (int32_t n : level.CardNum) hand.push_back(n - shift);
  return Smallest(level, shift, false) + "|" + Joined(hand) + "->" + std::to_string(level.GoalNumber - shift);
}

// Pools board and hand without a shift, so a card moved between the two leaves the key as it was.
std::string CardSetKey(const LevelData& level) {
  std::vector<int32_t> all = level.CardNum;
  for (int32_t n : BoardCards(level)) all.push_back(n);
  return Joined(all) + " -> " + std::to_string(level.GoalNumber);
}

// How many single-card edits turn one multiset into the other (a change counts once).
size_t HandEdits(std::vector<int32_t> a, std::vector<int32_t> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::vector<int32_t> onlyA, onlyB;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
  // The larger side counts, as a replaced card shows up on both: {2,3,3} against {2,3,5} leaves
  // {3} and {5}, one edit. An added card leaves one side empty and is one edit too.
  return std::max(onlyA.size(), onlyB.size());
}

// The one number of `from` missing in `to`, when exactly one is (else INT_MIN).
int32_t OnlyIn(std::vector<int32_t> from, std::vector<int32_t> to) {
  std::sort(from.begin(), from.end());
  std::sort(to.begin(), to.end());
  std::vector<int32_t> d;
  std::set_difference(from.begin(), from.end(), to.begin(), to.end(), std::back_inserter(d));
  return d.size() == 1 ? d[0] : INT_MIN;
}

}  // namespace

BoardImage BoardImage::Of(const LevelData& level, int symmetry) {
  const int cols = std::clamp(level.Col, 0, LevelData::TableSide);
  const int rows = std::clamp(level.Row, 0, LevelData::TableSide);
  // Bit 4 swaps the axes, bits 1 and 2 mirror the source column and row. The mirrors come after
  // the swap and use the source's sizes: for 3 columns by 2 rows, symmetry 5 gives a 2 by 3 image
  // whose cell (0, 0) is source cell (2, 0).
  const bool swap = symmetry >= 4;
  BoardImage b;
  b.cols = swap ? rows : cols;
  b.rows = swap ? cols : rows;
  for (int y = 0; y < b.rows; ++y)
    for (int x = 0; x < b.cols; ++x) {
      int sx = swap ? y : x, sy = swap ? x : y;  // the source cell of image cell (x, y)
      if (symmetry & 1) sx = cols - 1 - sx;
      if (symmetry & 2) sy = rows - 1 - sy;
      const TileType t = level.TileTable[static_cast<size_t>(sx)][static_cast<size_t>(sy)];
      b.cells.push_back(t == TileType::BLANK ? -1 : static_cast<int>(t));
    }
  return b;
}

// Only b is turned; a keeps its own view, which covers every relative position. Identical levels
// have no difference to count, so they are not one card apart by that view.
bool TableRepeats::OneCardApart(const LevelData& a, const LevelData& b) {
  const BoardImage ia = BoardImage::Of(a, 0);
  for (int m = 0; m < kSymmetries; ++m) {
    const BoardImage ib = BoardImage::Of(b, m);
    if (ib.cols != ia.cols || ib.rows != ia.rows) continue;
    size_t changed = 0, at = 0;
    bool sameHoles = true;
    for (size_t i = 0; i < ia.cells.size() && sameHoles; ++i) {
      sameHoles = (ia.cells[i] < 0) == (ib.cells[i] < 0);
      if (ia.cells[i] != ib.cells[i]) ++changed, at = i;
    }
    if (!sameHoles || changed > 1) continue;
    // One difference in total is a plain change. A move makes two, one on the board and one in the
    // hand, and needs the hand sizes to differ: with 5 on a's board only, hands {2} and {2,5} are
    // a move, but {2} and {5} are not.
    const size_t edits = HandEdits(a.CardNum, b.CardNum);
    if (changed + edits == 1) return true;
    // One card moved between the board and the hand.
    if (changed == 1 && edits == 1 && a.CardNum.size() != b.CardNum.size()) {
      const bool toBoard = ia.cells[at] > 0 && ib.cells[at] == 0;  // a has it on the board, b in the hand
      const bool toHand = ia.cells[at] == 0 && ib.cells[at] > 0;
      if (toBoard && OnlyIn(b.CardNum, a.CardNum) == ia.cells[at]) return true;
      if (toHand && OnlyIn(a.CardNum, b.CardNum) == ib.cells[at]) return true;
    }
  }
  return false;
}

TableRepeats::TableRepeats(const std::vector<LevelData>& levels, int window)
    : levels_(levels), window_(window > 0 ? static_cast<size_t>(window) : 0) {
  for (const LevelData& l : levels) {
    same_.push_back(SymmetryKey(l));
    shifted_.push_back(ShiftedKey(l));
    recipes_.push_back(RecipeKey(l));
    cardSets_.push_back(CardSetKey(l));
    shapes_.push_back(Smallest(l, 0, true));
  }
}

std::vector<std::string> TableRepeats::Problems(int record) const {
  std::vector<std::string> out;
  // `record` must lie between 1 and the number of levels; 0 would wrap around. With window 5,
  // record 10 has index 9 and starts at index 5, so it meets records 6 to 9.
  const size_t at = static_cast<size_t>(record) - 1;
  const size_t from = window_ > 0 && at + 1 > window_ ? at + 1 - window_ : 0;
  // Gives the earliest match as a record number from 1, which leaves 0 free to mean none.
  const auto first = [&](const std::vector<std::string>& keys) {
    for (size_t j = from; j < at; ++j)
      if (keys[j] == keys[at]) return static_cast<int>(j) + 1;
    return 0;
  };
  const auto uses = [&](const std::vector<std::string>& keys) {
    return std::count(keys.begin() + static_cast<std::ptrdiff_t>(from), keys.begin() + static_cast<std::ptrdiff_t>(at),
                      keys[at]);
  };
  if (const int j = first(same_))
    out.push_back(fmt::format("same level as {} (up to symmetry)", j));
  else if (const int k = first(shifted_)) {
    // Positive when this record has the higher numbers, since the earlier record's shift is taken
    // off its own.
    const int by = Shift(levels_[at]) - Shift(levels_[static_cast<size_t>(k) - 1]);
    out.push_back(fmt::format("same level as {} with every number {} {} (up to symmetry)", k, std::abs(by),
                              by > 0 ? "higher" : "lower"));
  } else
    for (size_t i = from; i < at; ++i)
      if (shapes_[i] == shapes_[at] && OneCardApart(levels_[i], levels_[at])) {
        out.push_back(fmt::format("one card apart from level {} on the same board", i + 1));
        break;
      }
  // Counts earlier records only, so three of them make this one the fourth use. These three checks
  // run whatever was found above; a window of 1 to 3 leaves too few records for them to report.
  if (uses(recipes_) >= kUsesAllowed)
    out.push_back(fmt::format("recipe {} used more than three times", recipes_[at]));
  if (uses(cardSets_) >= kUsesAllowed)
    out.push_back(fmt::format("cards {} (board and hand) used more than three times", cardSets_[at]));
  if (uses(shapes_) >= kUsesAllowed)
    out.push_back(fmt::format("board shape of level {} used more than three times", first(shapes_)));
  return out;
}
