// The equation calculated for records of the open data table by one translator: the first
// record adds the variables, every later one only gives them its values, so that the engine
// reads the formula once however many records there are.
#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace quillfer {

class TEquationEngine;
class TTableStore;

class TRowCalculation {
 public:
  // `variables`: the grid's variables in order, each with the position of its table column (-1
  // when the table has none: the variable is 0). A repeated name is refused by the engine
  // quietly and the first one's value counts.
  TRowCalculation(TEquationEngine& engine, const TTableStore& table, QString formula,
                  std::vector<std::pair<QString, int>> variables);

  // Calculates the table's current record and posts its Result; false when the formula has no
  // finite value for the record, whose Result is then left empty.
  bool CalculateRecord(TTableStore& table);

  // What the last record calculated gave: the engine's text and the number stored.
  const QString& Text() const { return FText; }
  double Result() const { return FResult; }
  // The values the last record was calculated with ("a = 1, b = 2"), for a message.
  QString ValuesText() const;

 private:
  TEquationEngine& FEngine;
  const QString FFormula;
  const std::vector<std::pair<QString, int>> FVariables;
  const int FResultColumn;      // -1 when the table has no Result column
  std::vector<bool> FAccepted;  // per variable, whether the engine took its name
  bool FAdded = false;
  std::vector<double> FValues;  // the last record's values, per variable
  QString FText;
  double FResult = 0.0;
};

}  // namespace quillfer
