#include "game/rules/SolverSearch.h"

namespace solver {

Entry Search::Visit(const BoardState& b, const Hand& hand, int32_t boardMax) {
  if (boardMax < 0) boardMax = ShownMax(b, Hand{});
  const int32_t shown = std::max(boardMax, hand.size > 0 ? hand[hand.size - 1] : 0);
  res_.maxNumber = std::max(res_.maxNumber, shown);
  if (hand.size == 0) return Rules::IsCleared(b) && Ends(shown) ? Entry{1, shown} : Entry{};
  // Numbers in play never fall, so the last card is at least the largest shown now.
  if (shown > maxFinal_) return Entry{};
  if (saturated_ || paused_) return Entry{};
  // Most children are dead; telling so costs less than a memo look-up, so dead states
  // are never stored.
  if (opt_.prune) {
    FixedList<int32_t, kCells> numbers;
    if (Dead(b, hand, geometry_, numbers) || !relaxation_.Alive(numbers, hand)) return Entry{};
  }
  const Key key = KeyOf(b, hand);
  if (const Entry* found = memo_.Find(key)) return *found;
  if (memo_.size() >= opt_.stateLimit) {
    res_.complete = false;
    return Entry{};
  }
  if (memo_.size() >= pauseAt_ || OutOfTime()) {
    paused_ = true;
    return Entry{};
  }
  Entry e;
  // A yes-or-no question tries placements that merge first: they shrink the board, so
  // clearing lines come early. A count looks at every move anyway, in cell order.
  const bool mergesFirst = mode_ == Mode::Decide;
  bool done = false;       // saturated, or decided
  bool saturatesHere = false;
  // What the child's own number-only cuts would say; a child with an empty hand is
  // judged by the clear condition instead.
  // A move that merges nothing leaves the board a card more, so the child's own cuts
  // are asked before the board is copied: most children die of them.
  QuietCuts quiet(b, hand, geometry_, opt_.prune, [&](const FixedList<int32_t, kCells>& numbers, const Hand& rest) {
    return opt_.prune && rest.size > 0 &&
           (NumbersDead(numbers.begin(), static_cast<int>(numbers.size()), rest) || !relaxation_.Alive(numbers, rest));
  });
  const Neighbours neighbours(b);
  for (int pass = 0; pass < (mergesFirst ? 2 : 1) && !done; ++pass) {
    const auto skip = [&](int i, BoardCoordinate cell) {
      const bool merges = neighbours.Merges(cell, hand[i]);
      if (mergesFirst && merges == (pass == 1)) return true;
      return !merges && quiet.Cut(i, cell);
    };
    done = ForEachMove(b, hand.cards.data(), hand.size, skip,
                       [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement& p) {
      line_.push_back({hand[i], cell});
      const Entry c = Visit(next, hand.Without(i), std::max(boardMax, p.finalNumber));
      line_.pop_back();
      // Once the sequences found reach the cap, so has the start's count; what is left
      // half-counted is never stored.
      if (saturated_ || paused_) return true;
      if (c.count == 0) return false;
      const uint32_t before = e.count;
      e.count = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{e.count} + c.count, opt_.solutionCap));
      e.clearMax = std::max({e.clearMax, c.clearMax, shown});
      if (mode_ == Mode::Decide) return true;
      found_ += e.count - before;
      if (found_ >= opt_.solutionCap) {
        // The moves down to here, and this one, start a clearing line whose rest the
        // memo holds in full.
        saturated_ = saturatesHere = true;
        foundLine_ = line_;
        foundLine_.push_back({hand[i], cell});
        return true;
      }
      return false;
    });
  }
  if (saturated_) return saturatesHere ? e : Entry{};
  if (paused_) return Entry{};
  memo_.Insert(key, e);
  if (mode_ == Mode::Decide && done) return e;
  found_ -= e.count;  // the parent adds it back as its own
  return e;
}

void Reach::Visit(const BoardState& b, const Hand& hand) {
  res_.maxNumber = std::max(res_.maxNumber, ShownMax(b, hand));
  if (hand.size == 0 || stopped_) return;
  // No dead-state cut here: a line that can no longer clear may still show a larger
  // number, and the player sees it all the same.
  if (Bound(Numbers(b), hand) <= res_.maxNumber || stopped_) return;
  Key key = Encode(b, hand);
  symmetry_.Canonical(key);
  if (seen_.Find(key) || Full()) return;
  seen_.Insert(key, Entry{1, 0});
  // A placement that merges nothing shows nothing new itself.
  PlainPlacements plain(b, hand, [&](const FixedList<int32_t, kCells>& numbers, const Hand& rest) {
    return Bound(numbers, rest) <= res_.maxNumber;
  });
  ForEachMove(b, hand.cards.data(), hand.size, [&](int i, BoardCoordinate cell) { return plain.Cut(i, cell); },
              [&](int i, BoardCoordinate, const BoardState& next, const Rules::Placement&) {
                Visit(next, hand.Without(i));
                return false;
              });
}

int32_t Reach::Bound(const FixedList<int32_t, kCells>& board, const Hand& hand) {
  int32_t shown = hand.size > 0 ? hand[hand.size - 1] : 0;
  if (!board.empty()) shown = std::max(shown, board.back());
  if (hand.size == 0 || static_cast<int>(board.size()) >= playable_) return shown;
  const Key key = NumbersKey(board.begin(), static_cast<int>(board.size()), hand);
  if (const Entry* found = bounds_.Find(key)) return found->clearMax;
  // Past the limit nothing is bounded, so nothing is cut; the walk stops anyway.
  constexpr int32_t kUnbounded = INT32_MAX;
  if (Full()) return kUnbounded;
  int32_t best = shown;
  for (int i = 0; i < hand.size && !stopped_; ++i) {
    if (i > 0 && hand[i] == hand[i - 1]) continue;
    const Hand rest = hand.Without(i);
    ForEachChainEnd(board, hand[i], 0, [&](const FixedList<int32_t, kCells>& end) {
      best = std::max(best, Bound(end, rest));
      return stopped_;
    });
  }
  if (stopped_) return kUnbounded;  // half worked out: never stored
  bounds_.Insert(key, Entry{1, best});
  return best;
}

bool Reach::Full() {
  if (!stopped_ && Size() >= opt_.stateLimit) {
    res_.complete = false;
    stopped_ = true;
  }
  return stopped_;
}

// Walks the first clearing sequence, in deal order then cell order, asking `search`
// (whose memo holds most answers already) which moves still clear.
void WalkFirstSolution(Search& search, BoardState board, std::vector<int32_t> dealt, Solver::Result& res) {
  while (!dealt.empty()) {
    const bool advanced = ForEachMove(
        board, dealt.data(), static_cast<int>(dealt.size()),
        [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement& p) {
          std::vector<int32_t> rest = dealt;
          rest.erase(rest.begin() + i);
          if (search.Visit(next, Hand::Of(rest)).count == 0) return false;
          res.firstSolution.push_back(Solver::Move{static_cast<size_t>(i), dealt[static_cast<size_t>(i)], cell});
          res.longestChain = std::max(res.longestChain, static_cast<int>(p.steps.size()));
          board = next;
          dealt = std::move(rest);
          return true;
        });
    if (!advanced) break;  // only when a state limit cut an answer short
  }
  res.finalNumber = LastCard(board);
}

// The searches above saw only lines that can still clear, and their children; every
// other reachable board is searched for numbers above the best seen.
void FinishMaxNumber(const Solver::Options& options, Solver::Result& res, const BoardState& board, const Hand& hand,
                     const BoardState& start) {
  Reach reach(options, res, start);
  reach.Visit(board, hand);
  res.states += reach.Size();
}

// Follows the line along which the count reached the cap, then the memo, which holds
// every state below that line in full: the first move that still clears, in the count's
// own order.
void WalkFoundLine(Search& search, BoardState board, std::vector<int32_t> dealt, Solver::Result& res) {
  auto play = [&](int32_t number, BoardCoordinate cell) {
    const size_t index = static_cast<size_t>(std::find(dealt.begin(), dealt.end(), number) - dealt.begin());
    const Rules::Placement p = Rules::ResolvePlacement(board, cell, number);
    res.firstSolution.push_back(Solver::Move{index, number, cell});
    res.longestChain = std::max(res.longestChain, static_cast<int>(p.steps.size()));
    dealt.erase(dealt.begin() + static_cast<std::ptrdiff_t>(index));
  };
  for (const auto& [number, cell] : search.FoundLine()) play(number, cell);
  while (!dealt.empty()) {
    const Hand hand = Hand::Of(dealt);
    const bool advanced = ForEachMove(board, hand.cards.data(), hand.size,
                                      [&](int i, BoardCoordinate cell, const BoardState& next, const Rules::Placement&) {
                                        if (!search.Known(next, hand.Without(i))) return false;
                                        play(hand[i], cell);
                                        return true;
                                      });
    if (!advanced) break;  // cannot happen: the line clears
  }
  res.finalNumber = LastCard(board);
}

}  // namespace solver
