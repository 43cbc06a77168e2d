// The parts of the tree builder that do not depend on how a text is cut into pieces: the nodes
// of array literals and of the derivative, integral and sequence notations, made from pieces
// already cut out, and the user functions' formula trees kept during one outermost build. Each
// piece is read by the builder handed in, so that any reader of the grammar can share them.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/expressions/base_expression.h"

namespace engine {

class TFunctionalData;

// The builder that reads a piece of text, and a list of pieces, into trees.
struct TPieceBuilder {
  PExpression (*Build)(TExpressionContext* context, const UString& text);
  TExpressionList (*BuildList)(TExpressionContext* context, const TStringList& texts);
};

// The formula tree built first for each user function during the outermost build on this
// thread (the one that holds this object): later calls of the function copy it instead of
// reading its formula again. The trees belong to the tree being built, which frees none of its
// parts before it is done.
class TBuiltBodies {
 public:
  TBuiltBodies();
  ~TBuiltBodies();
  TBuiltBodies(const TBuiltBodies&) = delete;
  TBuiltBodies& operator=(const TBuiltBodies&) = delete;

  // The tree kept for the function, or null.
  static const TBaseExpression* Find(const TFunctionalData* data);
  static void Keep(const TFunctionalData* data, const TBaseExpression* body);

 private:
  std::unordered_map<const TFunctionalData*, const TBaseExpression*> FBodies;
};

// Throws ENULLArgument(method, argument) when some entry is null.
void CheckEntries(const TExpressionList& l, const char16_t* method, const char16_t* argument);

// The node's context, when neither set nor found among its children, is the one built with.
PExpression WithContext(PExpression r, TExpressionContext* context);

// vector: "[" item { " " item } "]"; matrix: "[" vector { " " vector } "]";
// block: "[" matrix { " " matrix } "]". Null when s is no array literal.
PExpression BuildArrayLiteral(const TPieceBuilder& pieces, TExpressionContext* context,
                              const UString& value, const UString& s);

// derivative: "∂" [order] operand "/" "∂" name [order] { "∂" name [order] }
PExpression BuildDerivativeNotation(const TPieceBuilder& pieces, TExpressionContext* context,
                                    const UString& value, const UString& operand, int order,
                                    const TStringList& vars, const std::vector<int>& orders);

// integral: "∫" [operand] "∂" name ["{" lim1 " " lim2 "}"]
PExpression BuildIntegralNotation(const TPieceBuilder& pieces, TExpressionContext* context,
                                  const UString& value, const UString& operand, const UString& ivar,
                                  const UString& lim1, const UString& lim2);

// sequence: ("∑" | "∏") operand "{" name "=" min ":" max "}"
PExpression BuildSequenceNotation(const TPieceBuilder& pieces, TExpressionContext* context,
                                  const UString& value, const TStringList& names,
                                  const UString& sname, const UString& soperand,
                                  const UString& svar, const UString& min, const UString& max);

}  // namespace engine
