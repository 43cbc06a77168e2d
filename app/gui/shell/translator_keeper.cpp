/*
 * Makes translators from a test's Factory, or else from NewTranslator, and keeps the newest one in
 * Current.
 */
#include "app/gui/shell/translator_keeper.h"

#include "app/core/engine_door/equation_engine.h"

namespace quillfer {

TTranslatorKeeper::TTranslatorKeeper() = default;
TTranslatorKeeper::~TTranslatorKeeper() = default;

std::unique_ptr<TEquationEngine> TTranslatorKeeper::Make() const {
  return Factory ? Factory() : NewTranslator();
}

TEquationEngine& TTranslatorKeeper::Renew() {
  // The assignment destroys the previous translator.
  Current = Make();
  return *Current;
}

}  // namespace quillfer
