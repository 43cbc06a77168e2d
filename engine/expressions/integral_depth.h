// Guard against unbounded recursion of the direct integrals: a rule that hands a rewritten
// tree back to Integrate (a reciprocal as a power, a sum term by term) may meet itself again
// through the integrators. Past the limit the rule answers "no result".
#pragma once

namespace engine {

class TIntegralDepthGuard {
 public:
  static constexpr int Limit = 64;
  TIntegralDepthGuard() { ++Depth(); }
  ~TIntegralDepthGuard() { --Depth(); }
  TIntegralDepthGuard(const TIntegralDepthGuard&) = delete;
  TIntegralDepthGuard& operator=(const TIntegralDepthGuard&) = delete;
  // True when this nesting level is beyond the limit.
  bool Exceeded() const { return Depth() > Limit; }
  // True when a guard made now would be beyond the limit.
  static bool AtLimit() { return Depth() >= Limit; }

 private:
  static int& Depth() {
    thread_local int depth = 0;
    return depth;
  }
};

}  // namespace engine
