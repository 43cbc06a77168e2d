// The application's only door to the engine's calculations: one object per calculation,
// wrapping the engine's translator. Beyond this file the application includes only the engine's
// exception family (engine/runtime/exceptions.h) and its start-up and shutdown.
#pragma once

#include <QString>
#include <memory>

namespace quillfer {

// Every name the user declares means the user's variable in every text given afterwards, also
// a name the formula language would otherwise read as a constant (e, I, Pi, True, ...).
class TEquationEngine {
 public:
  virtual ~TEquationEngine() = default;
  // A name already added is refused quietly (false); the first value counts.
  virtual bool Add(const QString& name, double value) = 0;
  // Declares a variable without a value: Derivative and Integral need only the names.
  virtual void Declare(const QString& name) { (void)name; }
  // Gives a variable added before another value, so that the same formula is calculated again
  // over other values (the records of a data table) without being read again; false for a name
  // never added.
  virtual bool SetValue(const QString& name, double value) = 0;
  // Raises the first syntax error found.
  virtual void CheckSyntax(const QString& text) = 0;
  // Calculates the formula and gives its value as the engine writes it.
  virtual QString Calculate(const QString& text) = 0;
  // By `variable`, which is declared by the call.
  virtual QString Derivative(const QString& formula, const QString& variable) = 0;
  virtual QString Integral(const QString& formula, const QString& variable) = 0;
};

// A new translator of the engine (the engine must have been started).
std::unique_ptr<TEquationEngine> NewTranslator();

// The decimal separator with which the engine writes real numbers (the user's locale).
QChar EngineDecimalSeparator();

}  // namespace quillfer
