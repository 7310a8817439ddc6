#include "game/rules/Solver.h"

#include <memory>

#include "game/rules/SolverSearch.h"

using namespace solver;

Solver::Result Solver::Solve(const BoardState& start, const Options& options) {
  CheckEncodable(start);
  Result res;
  BoardState board = start;
  board.Hand.clear();
  const Hand hand = Hand::Of(start.Hand);
  // One full memo at a time: each search is let go before the next begins.
  auto count = std::make_unique<Search>(options, res, start, Search::Mode::Count, 0);
  const Entry root = count->Visit(board, hand);
  res.states += count->Size();
  if (!count->Saturated()) {
    res.solutions = root.count;
    res.solvable = root.count > 0;
    res.capped = root.count >= options.solutionCap;
    res.clearingMaxNumber = root.count > 0 ? root.clearMax : 0;
    if (res.solvable && !start.Hand.empty()) WalkFirstSolution(*count, board, start.Hand, res);
    // Once the limit has stopped one search, the walk over every board would only spend
    // another limit's worth on an answer that is partial already.
    if (options.lineOnly || !res.complete) return res;
    count.reset();
    FinishMaxNumber(options, res, board, hand, start);
    return res;
  }

  // The count reached the cap before the search saw every state; the largest clearing
  // number is asked as yes-or-no questions, which stop at the first clearing move.
  res.solutions = options.solutionCap;
  res.solvable = true;
  res.capped = true;
  WalkFoundLine(*count, board, start.Hand, res);
  if (options.lineOnly) return res;
  count.reset();
  // Numbers in play never fall (a card absorbs only what shows its own number and rises
  // past it), so the largest number along a clearing sequence is its last card: the last
  // one put down plus the at most four it absorbs. Try the larger ones first.
  res.clearingMaxNumber = res.finalNumber;
  for (int32_t goal = hand[hand.size - 1] + kMaxAbsorbed; goal > res.finalNumber && res.complete; --goal) {
    Search higher(options, res, start, Search::Mode::Decide, goal);
    const bool reaches = higher.Visit(board, hand).count > 0;
    res.states += higher.Size();
    if (reaches) {
      res.clearingMaxNumber = goal;
      break;
    }
  }
  if (res.complete) FinishMaxNumber(options, res, board, hand, start);
  return res;
}

std::optional<Solver::Move> Solver::NextMove(const BoardState& start, const Options& options) {
  CheckEncodable(start);
  if (start.Hand.empty()) return std::nullopt;
  Result res;
  BoardState board = start;
  board.Hand.clear();
  Search decide(options, res, start, Search::Mode::Decide, 0);
  const std::vector<int32_t>& dealt = start.Hand;
  std::optional<Move> out;
  // Placements that merge first, as the yes-or-no search itself orders them: they shrink
  // the board, so a clearing line tends to come before the traps have to be disproved.
  for (int pass = 0; pass < 2 && !out; ++pass)
    ForEachMove(
        board, dealt.data(), static_cast<int>(dealt.size()),
        [&](int i, BoardCoordinate cell) {
          return Rules::MergeTargets(board, cell, dealt[static_cast<size_t>(i)]).empty() != (pass == 1);
        },
        [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement&) {
          std::vector<int32_t> rest = dealt;
          rest.erase(rest.begin() + i);
          if (decide.Visit(next, Hand::Of(rest)).count == 0) return false;
          out = Move{static_cast<size_t>(i), dealt[static_cast<size_t>(i)], cell};
          return true;
        });
  return out;
}

std::optional<bool> Solver::ClearsEndingOn(const BoardState& start, int32_t lo, int32_t hi, const Options& options) {
  CheckEncodable(start);
  if (lo > hi) return false;
  Result res;
  BoardState board = start;
  board.Hand.clear();
  Search decide(options, res, start, Search::Mode::Decide, lo, hi);
  const bool clears = decide.Visit(board, Hand::Of(start.Hand)).count > 0;
  if (clears) return true;
  if (!res.complete) return std::nullopt;
  return false;
}
