#include "game/rules/Generate.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <random>
#include <set>

#include "game/rules/LevelCheck.h"
#include "game/rules/LevelKey.h"
#include "game/rules/BoardState.h"
#include "game/rules/Rules.h"
#include "game/rules/Solver.h"

namespace {

// std::mt19937_64 is the same everywhere; the standard distributions are not, so draws
// are taken by remainder.
class Draw {
 public:
  explicit Draw(uint64_t seed) : rng_(seed) {}
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }

 private:
  std::mt19937_64 rng_;
};

// The request's board, every tile free, with no deck yet.
LevelData EmptyLevel(const GenerateRequest& r, int number) {
  LevelData l;
  l.Level = number;
  l.Row = r.rows;
  l.Col = r.cols;
  for (auto& column : l.TileTable) column.fill(TileType::NONE);
  return l;
}

LevelData Candidate(Draw& draw, const GenerateRequest& r, int number) {
  LevelData l = EmptyLevel(r, number);
  const int cells = r.cols * r.rows;
  const int holes = draw.Below(cells / 3 + 1);
  const int base = draw.Below(4);
  for (int i = 0; i < holes + base; ++i) {
    const int at = draw.Below(cells);
    TileType& t = l.TileTable[static_cast<size_t>(at % r.cols)][static_cast<size_t>(at / r.cols)];
    t = i < holes ? TileType::BLANK : static_cast<TileType>(1 + draw.Below(4));
  }
  // Small numbers mostly: they merge with each other, and lines stay below 8.
  static constexpr int32_t kNumbers[] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 5};
  for (int i = 0; i < r.hand; ++i) l.CardNum.push_back(kNumbers[draw.Below(static_cast<int>(std::size(kNumbers)))]);
  return l;
}

TileType& Tile(LevelData& l, int x, int y) { return l.TileTable[static_cast<size_t>(x)][static_cast<size_t>(y)]; }

// Holes, often mirrored (a pattern reads as designed); the cards come from the line.
LevelData HoledBoard(Draw& draw, const GenerateRequest& r, int number) {
  LevelData l = EmptyLevel(r, number);
  const int cells = r.cols * r.rows;
  const int holes = draw.Below(cells / 5 + 1);
  const bool mirrored = draw.Below(2) == 0;
  for (int i = 0; i < holes; ++i) {
    const int x = draw.Below(r.cols), y = draw.Below(r.rows);
    Tile(l, x, y) = TileType::BLANK;
    if (mirrored) Tile(l, r.cols - 1 - x, y) = TileType::BLANK;
  }
  return l;
}

// Takes one placement back: the card on `p` was put down as a smaller number and rose
// through `steps` merge steps, each absorbing the neighbours it names (one mostly, two
// now and then: the card rises by two); those neighbours come back as cards. False, board
// untouched, when the rules played forward would not give the same board (a neighbour
// that would have merged too, say).
bool Unplace(Draw& draw, BoardState& board, BoardCoordinate p, int steps, int32_t& placed,
             std::vector<BoardCoordinate>& touched) {
  BoardState before = board;
  int32_t current = board.Number(p);
  std::vector<BoardCoordinate> revived;
  for (int step = 0; step < steps; ++step) {
    std::vector<BoardCoordinate> free;
    for (BoardCoordinate d : Rules::NeighbourOffsets)
      if (before.IsFree({p.x + d.x, p.y + d.y})) free.push_back({p.x + d.x, p.y + d.y});
    const int take = free.size() >= 2 && current > 2 && draw.Below(5) == 0 ? 2 : 1;
    if (static_cast<int>(free.size()) < take || current <= take) return false;
    current -= take;
    for (int t = 0; t < take; ++t) {
      const size_t at = static_cast<size_t>(draw.Below(static_cast<int>(free.size())));
      before.SetCard(free[at], current);
      revived.push_back(free[at]);
      free.erase(free.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  before.SetFree(p);
  BoardState replay = before;
  const Rules::Placement forward = Rules::ResolvePlacement(replay, p, current);
  replay.Hand = board.Hand;
  if (!(replay == board) || forward.finalNumber != board.Number(p)) return false;
  board = before;
  placed = current;
  touched.insert(touched.end(), revived.begin(), revived.end());
  return true;
}

std::vector<BoardCoordinate> CellsWhere(const BoardState& board, bool (BoardState::*test)(BoardCoordinate) const) {
  std::vector<BoardCoordinate> cells;
  for (int y = 0; y < board.Row(); ++y)
    for (int x = 0; x < board.Col(); ++x)
      if ((board.*test)({x, y})) cells.push_back({x, y});
  return cells;
}

// The level's board shrunk to the rows and columns that hold tiles: a level played on a
// 3 x 4 patch of a 5 x 5 frame is a 3 x 4 level.
LevelData Cropped(const LevelData& l) {
  const auto at = [&l](int x, int y) { return l.TileTable[static_cast<size_t>(x)][static_cast<size_t>(y)]; };
  int x0 = l.Col, y0 = l.Row, x1 = -1, y1 = -1;
  for (int y = 0; y < l.Row; ++y)
    for (int x = 0; x < l.Col; ++x)
      if (at(x, y) != TileType::BLANK) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  if (x1 < 0) return l;
  LevelData c = l;
  c.Col = x1 - x0 + 1;
  c.Row = y1 - y0 + 1;
  for (auto& column : c.TileTable) column.fill(TileType::NONE);
  for (int y = 0; y < c.Row; ++y)
    for (int x = 0; x < c.Col; ++x) c.TileTable[static_cast<size_t>(x)][static_cast<size_t>(y)] = at(x + x0, y + y0);
  return c;
}

// A level built backwards from its last card: placements taken back one at a time until
// the hand is full, leaving the board's own cards. Only the cells the line touches stay
// tiles, and a few free cells beside them (a wrong turn to take): a small board keeps the
// proof quick, and its shape is the line's.
std::optional<LevelData> BuiltCandidate(Draw& draw, const GenerateRequest& r, int number) {
  LevelData l = HoledBoard(draw, r, number);
  BoardState board = BoardState::FromLevel(l);
  const std::vector<BoardCoordinate> free = CellsWhere(board, &BoardState::IsFree);
  if (free.empty()) return std::nullopt;
  // Many cards cannot all be taken back from a small last card.
  const int32_t lowest = std::max(r.minGoal, std::min(r.maxGoal, r.hand / 2 + 1));
  const int32_t goal = lowest + draw.Below(r.maxGoal - lowest + 1);
  const BoardCoordinate last = free[static_cast<size_t>(draw.Below(static_cast<int>(free.size())))];
  board.SetCard(last, goal);
  std::vector<BoardCoordinate> touched{last};
  const int boardCards = r.minBoardCards + draw.Below(r.maxBoardCards - r.minBoardCards + 1);
  std::vector<int32_t> hand;
  for (int left = r.hand; left > 0; --left) {
    const std::vector<BoardCoordinate> cards = CellsWhere(board, &BoardState::HasCard);
    const int c = static_cast<int>(cards.size());
    // Steps that keep the board's cards in reach: the last placement taken back leaves
    // exactly the board's own, and a card stays to take back next.
    const int most = std::min(4, boardCards + left - c);
    const int least = left == 1 ? boardCards + 1 - c : (c == 1 ? 1 : 0);
    bool done = false;
    for (int attempt = 0; attempt < 12 && !done && most >= least && least >= 0; ++attempt) {
      const BoardCoordinate p = cards[static_cast<size_t>(draw.Below(c))];
      const int steps = least + draw.Below(most - least + 1);
      int32_t placed = 0;
      if (Unplace(draw, board, p, steps, placed, touched)) {
        hand.push_back(placed);
        done = true;
      }
    }
    if (!done) return std::nullopt;
  }
  // A two-card step takes more back than it counted on.
  if (board.CardsOnBoard() < r.minBoardCards || board.CardsOnBoard() > r.maxBoardCards) return std::nullopt;
  // Two equal cards side by side at the start read as a merge the game forgot.
  for (BoardCoordinate c : CellsWhere(board, &BoardState::HasCard))
    for (BoardCoordinate d : Rules::NeighbourOffsets)
      if (Rules::GetSameCard(board, {c.x + d.x, c.y + d.y}, board.Number(c))) return std::nullopt;
  std::vector<std::vector<bool>> open(static_cast<size_t>(r.cols), std::vector<bool>(static_cast<size_t>(r.rows)));
  for (BoardCoordinate t : touched) open[static_cast<size_t>(t.x)][static_cast<size_t>(t.y)] = true;
  std::vector<BoardCoordinate> beside;
  for (BoardCoordinate f : free)
    if (!open[static_cast<size_t>(f.x)][static_cast<size_t>(f.y)])
      for (BoardCoordinate d : Rules::NeighbourOffsets) {
        const BoardCoordinate n{f.x + d.x, f.y + d.y};
        if (board.Inside(n) && open[static_cast<size_t>(n.x)][static_cast<size_t>(n.y)]) {
          beside.push_back(f);
          break;
        }
      }
  for (int extra = draw.Below(r.spareTiles + 1); extra > 0 && !beside.empty(); --extra) {
    const size_t at = static_cast<size_t>(draw.Below(static_cast<int>(beside.size())));
    open[static_cast<size_t>(beside[at].x)][static_cast<size_t>(beside[at].y)] = true;
    beside.erase(beside.begin() + static_cast<std::ptrdiff_t>(at));
  }
  for (int y = 0; y < r.rows; ++y)
    for (int x = 0; x < r.cols; ++x)
      Tile(l, x, y) = !open[static_cast<size_t>(x)][static_cast<size_t>(y)] ? TileType::BLANK
                      : board.HasCard({x, y})                                ? static_cast<TileType>(board.Number({x, y}))
                                                                             : TileType::NONE;
  // Any hand card may be played at any time; shuffled, the hand does not give the line away.
  for (size_t i = hand.size(); i > 1; --i) std::swap(hand[i - 1], hand[static_cast<size_t>(draw.Below(static_cast<int>(i)))]);
  l.CardNum = hand;
  return Cropped(l);
}

// A merge of two equal cards keeps the sum of 2^n over the cards in play, and a merge of
// more than two raises it: no clearing line ends below the least f with 2^f >= that sum.
bool BelowIsOutOfReach(const BoardState& start, int32_t goal) {
  double sum = 0;
  for (int32_t h : start.Hand) sum += std::ldexp(1.0, h);
  for (int y = 0; y < start.Row(); ++y)
    for (int x = 0; x < start.Col(); ++x)
      if (start.HasCard({x, y})) sum += std::ldexp(1.0, start.Number({x, y}));
  return std::ldexp(1.0, goal - 1) < sum;
}

}  // namespace

GenerateResult GenerateLevels(const GenerateRequest& r) {
  GenerateResult out;
  Draw draw(r.seed);
  Solver::Options quick;
  quick.stateLimit = r.stateLimit;
  quick.solutionCap = 1;
  quick.lineOnly = true;
  std::set<std::string> seen;
  const int giveUp = std::max(kOutOfReachTries, r.maxTries / 20);
  while (static_cast<int>(out.levels.size()) < r.count && out.tries < r.maxTries) {
    ++out.tries;
    if (r.progress && out.tries % 1000 == 0) r.progress(out);
    if (out.levels.empty() && out.tries > giveUp) {
      out.outOfReach = true;
      break;
    }
    const int index = static_cast<int>(out.levels.size()) + 1;
    LevelData l;
    if (r.method == GenerateMethod::Build) {
      std::optional<LevelData> built = BuiltCandidate(draw, r, index);
      if (!built) continue;
      l = std::move(*built);
    } else {
      l = Candidate(draw, r, index);
    }
    if (seen.count(SymmetryKey(l))) continue;
    const BoardState start = BoardState::FromLevel(l);
    // Cheap questions first: most drawn candidates cannot be cleared at all, and of the
    // rest most clear on more than one number.
    const Solver::Result line = Solver::Solve(start, quick);
    if (!line.solvable || !line.complete) continue;
    const int32_t goal = line.finalNumber;
    if (goal < r.minGoal || goal > r.maxGoal) continue;
    if (!BelowIsOutOfReach(start, goal) && Solver::ClearsEndingOn(start, 0, goal - 1, quick) != false) continue;
    if (Solver::ClearsEndingOn(start, goal + 1, INT32_MAX, quick) != false) continue;
    l.GoalNumber = goal;
    LevelCheck c = LevelCheck::Run(index, l, r.stateLimit);
    // A built level's tiles that no clearing line can reach become holes: fewer lines,
    // so the level still clears, on its goal alone, and shows no 8.
    if (r.method == GenerateMethod::Build && c.problems.size() == c.deadTiles.size() && !c.deadTiles.empty() &&
        c.notes.empty()) {
      for (BoardCoordinate t : c.deadTiles) Tile(l, t.x, t.y) = TileType::BLANK;
      l = Cropped(l);
      c = LevelCheck::Run(index, l, r.stateLimit);
    }
    if (!c.problems.empty() || !c.notes.empty() || !c.deadTiles.empty()) continue;
    if (c.difficulty < r.minDifficulty || c.difficulty > r.maxDifficulty) continue;
    if (c.human.lookAhead < r.minLookAhead || c.human.lookAhead > r.maxLookAhead) continue;
    // A built board is the line's: its own cards and holes must shape the play.
    if (r.method == GenerateMethod::Build && c.human.boardParts > 0 && c.human.boardNeeded == 0) continue;
    if (!seen.insert(SymmetryKey(l)).second) continue;  // the holes made it another's twin
    out.levels.push_back(std::move(l));
    if (r.progress) r.progress(out);
  }
  return out;
}

std::string WriteLevelTable(const std::vector<LevelData>& levels) {
  std::string t = "Tessora level design,Level,Row,Col,GoalNumber,Cards";
  for (const LevelData& l : levels) {
    t += fmt::format("\n#{},,,,,\nlevel,{},{},{},{}", l.Level, l.Level, l.Row, l.Col, l.GoalNumber);
    for (int32_t c : l.CardNum) t += fmt::format(",{}", c);
    for (int y = 0; y < LevelData::TableSide; ++y) {
      t += fmt::format("\ny{}", y);
      for (int x = 0; x < LevelData::TableSide; ++x) {
        const TileType k = l.TileTable[static_cast<size_t>(x)][static_cast<size_t>(y)];
        const bool inside = x < l.Col && y < l.Row;
        t += !inside || k == TileType::BLANK ? "," : fmt::format(",{}", static_cast<int>(k));
      }
    }
  }
  return t;
}
