#pragma once
// The search over whole boards: the count and the yes-or-no question of whether a state
// clears, the walk of every reachable board for its largest number, and the lines of
// play read back from their memos.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "game/rules/Solver.h"
#include "game/rules/SolverCuts.h"

namespace solver {

class Search {
 public:
  // Counting adds up the clearing sequences of every state, up to the cap. Deciding only
  // asks whether a state clears with a last card from `minFinal` to `maxFinal`, and stops at the
  // first clearing move.
  enum class Mode { Count, Decide };
  Search(const Solver::Options& o, Solver::Result& r, const BoardState& start, Mode mode, int32_t minFinal,
         int32_t maxFinal = INT32_MAX)
      : opt_(o), res_(r), mode_(mode), minFinal_(minFinal), maxFinal_(maxFinal), memo_(o.stateLimit),
        relaxation_(PlayableCells(start), minFinal),
        symmetry_(start), geometry_(start) {}

  // `b` holds no hand of its own; `hand` is the rest of the deck.
  // `boardMax`, when known, is the largest number on `b`: a child's is its parent's or
  // the survivor's, so it is not looked for again.
  Entry Visit(const BoardState& b, const Hand& hand, int32_t boardMax = -1);

  bool Saturated() const { return saturated_; }
  // A search may pause once the memo holds `states` states and go on from where it was by
  // visiting the start again: what a paused visit left unfinished is never stored, and
  // what it finished is found in the memo.
  // `outOfTime`, when given, is asked every few new states, and a yes pauses it too.
  void PauseAt(size_t states, std::function<bool()> outOfTime = {}) {
    pauseAt_ = states;
    outOfTime_ = std::move(outOfTime);
    sinceAsked_ = 0;
    paused_ = false;
  }
  bool Paused() const { return paused_; }
  const std::vector<std::pair<int32_t, BoardCoordinate>>& FoundLine() const { return foundLine_; }

  // Whether a state clears, as far as the search has settled it, without searching.
  bool Known(const BoardState& b, const Hand& hand) {
    if (hand.size == 0) return Rules::IsCleared(b) && Ends(ShownMax(b, hand));
    if (opt_.prune && (Dead(b, hand, geometry_) || !relaxation_.Alive(Numbers(b), hand))) return false;
    const Entry* e = memo_.Find(KeyOf(b, hand));
    return e && e->count > 0;
  }
  size_t Size() const { return memo_.size(); }

 private:
  bool OutOfTime() {
    if (!outOfTime_ || ++sinceAsked_ < kAskEvery) return false;
    sinceAsked_ = 0;
    return outOfTime_();
  }
  Key KeyOf(const BoardState& b, const Hand& hand) const {
    Key k = Encode(b, hand);
    symmetry_.Canonical(k);
    return k;
  }

  const Solver::Options& opt_;
  Solver::Result& res_;
  Mode mode_;
  bool Ends(int32_t last) const { return last >= minFinal_ && last <= maxFinal_; }

  int32_t minFinal_;
  int32_t maxFinal_;
  bool saturated_ = false;
  size_t pauseAt_ = SIZE_MAX;
  std::function<bool()> outOfTime_;
  // A few dozen states take some tens of microseconds: a slice overruns its time by no
  // more, and the clock is read seldom enough to cost nothing.
  static constexpr int kAskEvery = 32;
  int sinceAsked_ = 0;
  bool paused_ = false;
  // The counts so far of the states on the path from the start, added up: each counts
  // sequences the others do not (they part at different states), so the start's count
  // is at least this much.
  uint64_t found_ = 0;
  std::vector<std::pair<int32_t, BoardCoordinate>> line_, foundLine_;  // (number, cell) from the start
  Memo memo_;
  Relaxation relaxation_;
  Symmetry symmetry_;
  Geometry geometry_;
};

// The largest number any board reachable from the start shows, dead ends included.
// Numbers in play never fall, and a card grows only while it is put down, by the at most
// four cards it absorbs; so from a state the largest number to come is bounded by the
// same play over the numbers without their places (bounded by free cells only), and
// lines whose bound cannot beat the best seen so far are left out.
class Reach {
 public:
  Reach(const Solver::Options& o, Solver::Result& r, const BoardState& start)
      : opt_(o), res_(r), playable_(PlayableCells(start)), symmetry_(start), seen_(o.stateLimit),
        bounds_(o.stateLimit) {}

  void Visit(const BoardState& b, const Hand& hand);
  size_t Size() const { return seen_.size() + bounds_.size(); }

 private:
  int32_t Bound(const FixedList<int32_t, kCells>& board, const Hand& hand);
  // Both memos are held at once, so they share the state limit; true once it is reached.
  bool Full();

  const Solver::Options& opt_;
  Solver::Result& res_;
  int playable_;
  Symmetry symmetry_;
  bool stopped_ = false;
  Memo seen_;
  Memo bounds_;  // entry's clearMax holds the bound
};

// Walks the first clearing sequence, in deal order then cell order, asking `search`
// (whose memo holds most answers already) which moves still clear.
void WalkFirstSolution(Search& search, BoardState board, std::vector<int32_t> dealt, Solver::Result& res);
// Follows the line along which a count reached the cap, then the count's memo.
void WalkFoundLine(Search& search, BoardState board, std::vector<int32_t> dealt, Solver::Result& res);
// Every reachable board, searched for numbers above the largest seen so far.
void FinishMaxNumber(const Solver::Options& options, Solver::Result& res, const BoardState& board, const Hand& hand,
                     const BoardState& start);

}  // namespace solver
