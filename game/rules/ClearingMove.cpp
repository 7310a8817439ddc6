/*
 * Finds the next move by running the solver's search with a cap of one line, in slices that can
 * pause. Step and StepUntil set the pause point, then Go runs the search and turns its outcome
 * into a status. Once that status leaves Searching, further steps just return it.
 */
#include "game/rules/ClearingMove.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "game/rules/SolverSearch.h"

using namespace solver;

// One line is all a hint needs; counting the others would only cost time. A count capped
// at one stops at the first clearing line, whose first move is the answer; on the shipped
// table this answers sooner than Solver::NextMove (bench/README.md, the hint's answer time).
struct ClearingMoveSearch::Work {
  // Members are built in this order, so options and result must stay ahead of search, whose
  // constructor takes them.
  Solver::Options options;
  Solver::Result result;
  BoardState board;
  std::vector<int32_t> dealt;
  Hand hand;
  Search search;
  Work(const BoardState& start, size_t stateLimit)
      : options(Limited(stateLimit)), board(Handless(start)), dealt(start.Hand), hand(Hand::Of(start.Hand)),
        search(options, result, start, Search::Mode::Count, 0) {}
  static Solver::Options Limited(size_t stateLimit) {
    Solver::Options o;
    o.solutionCap = 1;
    o.lineOnly = true;
    o.stateLimit = stateLimit;
    return o;
  }
  static BoardState Handless(BoardState b) {
    b.Hand.clear();
    return b;
  }
};

ClearingMoveSearch::ClearingMoveSearch(const BoardState& board, size_t stateLimit) {
  CheckEncodable(board);
  work_ = std::make_unique<Work>(board, stateLimit);
  // With no card to play there is no next move, so even a board without cards gives NoClear.
  if (board.Hand.empty()) status_ = Status::NoClear;
}

ClearingMoveSearch::~ClearingMoveSearch() = default;

size_t ClearingMoveSearch::States() const { return work_->search.Size(); }

ClearingMoveSearch::Status ClearingMoveSearch::Step(size_t states) {
  if (status_ != Status::Searching) return status_;
  // The pause point is a total, not an increment: 500 states stored and 200 asked for pause at
  // 700. Step(0) still asks for one.
  work_->search.PauseAt(work_->search.Size() + std::max<size_t>(states, 1));
  return Go();
}

ClearingMoveSearch::Status ClearingMoveSearch::StepUntil(const std::function<bool()>& outOfTime) {
  if (status_ != Status::Searching) return status_;
  work_->search.PauseAt(SIZE_MAX, outOfTime);
  return Go();
}

void ClearingMoveSearch::GiveUp() {
  if (status_ == Status::Searching) status_ = Status::GaveUp;
}

ClearingMoveSearch::Status ClearingMoveSearch::Go() {
  Work& w = *work_;
  w.search.Visit(w.board, w.hand);
  if (w.search.Paused()) return status_;
  if (w.search.Saturated() && !w.search.FoundLine().empty()) {
    const auto& [number, cell] = w.search.FoundLine().front();
    // Of equal cards the earliest dealt is taken: with 3, 1, 3 dealt and number 3 the index is 0.
    const auto at = std::find(w.dealt.begin(), w.dealt.end(), number);
    move_ = Solver::Move{static_cast<size_t>(at - w.dealt.begin()), number, cell};
    status_ = Status::Found;
  } else {
    // Only a complete search proves that no line exists.
    status_ = w.result.complete ? Status::NoClear : Status::GaveUp;
  }
  return status_;
}

std::optional<Solver::Move> NextClearingMove(const BoardState& board, size_t stateLimit) {
  ClearingMoveSearch search(board, stateLimit);
  // Step adds the current count back, so the subtraction keeps that sum from wrapping past
  // SIZE_MAX.
  switch (search.Step(SIZE_MAX - search.States())) {
    case ClearingMoveSearch::Status::Found:
      return search.Move();
    case ClearingMoveSearch::Status::GaveUp:
      throw std::runtime_error("the search stopped after " + std::to_string(search.States()) +
                               " states without finding a clearing line or ruling one out");
    default:
      return std::nullopt;
  }
}
