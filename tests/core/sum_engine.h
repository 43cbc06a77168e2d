// A translator for model-based tests of data tables: its result is the sum of the values it was
// given, and a sum of kFailing stands for a formula without a finite value there.
#pragma once

#include <QString>
#include <map>

#include "app/core/engine_door/equation_engine.h"

namespace quillfer {

class TModelSumEngine : public TEquationEngine {
 public:
  bool Add(const QString& name, double value) override {
    if (FValues.count(name)) return false;
    FValues[name] = value;
    return true;
  }
  bool SetValue(const QString& name, double value) override {
    if (!FValues.count(name)) return false;
    FValues[name] = value;
    return true;
  }
  void CheckSyntax(const QString&) override {}
  QString Calculate(const QString&) override {
    const double sum = Sum();
    return sum == kFailing ? QStringLiteral("INF") : QString::number(sum, 'g', 15);
  }
  QString Derivative(const QString&, const QString&) override { return {}; }
  QString Integral(const QString&, const QString&) override { return {}; }
  static constexpr double kFailing = 13;

 protected:
  double Sum() const {
    double sum = 0;
    for (const auto& [name, value] : FValues) sum += value;
    return sum;
  }

 private:
  std::map<QString, double> FValues;
};

}  // namespace quillfer
