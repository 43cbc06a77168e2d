// Makes the translator of each Go, Derivative or Integral press and keeps the latest one, which
// each press replaces and releases.
#pragma once

#include <functional>
#include <memory>

namespace quillfer {

class TEquationEngine;

struct TTranslatorKeeper {
  TTranslatorKeeper();
  ~TTranslatorKeeper();

  // A translator for a calculation, from Factory; the engine's own when Factory is empty.
  std::unique_ptr<TEquationEngine> Make() const;
  // A new translator kept as Current.
  TEquationEngine& Renew();

  std::unique_ptr<TEquationEngine> Current;
  // Tests put in a translator of their own here.
  std::function<std::unique_ptr<TEquationEngine>()> Factory;
};

}  // namespace quillfer
