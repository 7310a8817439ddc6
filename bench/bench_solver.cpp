/*
 * Times Solver::Solve on three empty 5 x 5 boards that differ only in their hand, and reports the
 * number of states searched beside the time.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/rules/Solver.h"

namespace {

// Open 5 x 5 boards with ten hand cards: nothing on the board steers the search.
BoardState Open(std::vector<int32_t> hand) {
  BoardState b(5, 5);
  b.Hand = std::move(hand);
  return b;
}

void Solve(benchmark::State& state, const BoardState& start) {
  size_t states = 0;
  for (auto _ : state) {
    const Solver::Result r = Solver::Solve(start);
    // Overwritten on every pass, not summed: the same start is solved each time, so the last count
    // stands.
    states = r.states;
    // Without a use of the result, the optimiser could drop the work being timed.
    benchmark::DoNotOptimize(r.solutions);
  }
  state.counters["states"] = static_cast<double>(states);
}

void BM_SolveOpenTenOnes(benchmark::State& s) { Solve(s, Open({1, 1, 1, 1, 1, 1, 1, 1, 1, 1})); }
void BM_SolveOpenMixedHand(benchmark::State& s) { Solve(s, Open({4, 4, 4, 2, 2, 2, 1, 1, 3, 1})); }
void BM_SolveOpenCannotClear(benchmark::State& s) { Solve(s, Open({2, 2, 1, 1, 4, 4, 1, 4, 1, 1})); }

}  // namespace

BENCHMARK(BM_SolveOpenTenOnes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveOpenMixedHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveOpenCannotClear)->Unit(benchmark::kMillisecond);
