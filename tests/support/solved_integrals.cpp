/*
 * Checks the primitives a translator gives: the integrand is integrated in x, the primitive's text
 * is read back into a tree through the check, and its derivative is compared with the integrand at
 * the given points. Failures are added with gtest, under traces naming the integrand and then the
 * primitive. ExpectSolved requires a primitive. ExpectSolvedOrRefused accepts an engine exception
 * as a refusal and compares only where both are defined.
 */
#include "support/solved_integrals.h"

#include <gtest/gtest.h>

#include <exception>

#include "engine/runtime/exceptions.h"

namespace engine::test_kit {

namespace {

// The tree of the primitive's text; null, with a failure, when the text does not read back.
PExpression ReadBack(TPrimitiveCheck& check, const UString& primitive) {
  PExpression F;
  try {
    // Tree can throw an engine exception or answer null, and both count as a failure here.
    F = check.Tree(primitive);
  } catch (const Exception& e) {
    ADD_FAILURE() << "the primitive's text does not read back: " << e.what();
    return nullptr;
  }
  if (!F) ADD_FAILURE() << "the primitive's text does not read back";
  return F;
}

}  // namespace

UString ExpectSolved(TTranslator& t, TPrimitiveCheck& check, const UString& integrand,
                     const std::vector<TFloat>& points) {
  SCOPED_TRACE("integrand " + ToUtf8(integrand));
  UString primitive;
  try {
    // Only engine exceptions are caught; they end in a failure and an empty answer.
    primitive = t.Integral(integrand, u"x");
  } catch (const Exception& e) {
    ADD_FAILURE() << "no primitive: " << e.what();
    return {};
  }
  SCOPED_TRACE("primitive " + ToUtf8(primitive));
  if (PExpression F = ReadBack(check, primitive))
    check.ExpectAgrees(*check.Tree(integrand), *F, points);
  return primitive;
}

void ExpectAllSolved(TTranslator& t, TPrimitiveCheck& check,
                     const std::vector<TSolvedCase>& cases) {
  for (const TSolvedCase& c : cases) ExpectSolved(t, check, c.integrand, c.points);
}

bool ExpectSolvedOrRefused(TTranslator& t, TPrimitiveCheck& check, const UString& integrand,
                           const std::vector<TFloat>& points) {
  SCOPED_TRACE("integrand " + ToUtf8(integrand));
  UString primitive;
  try {
    primitive = t.Integral(integrand, u"x");
  } catch (const Exception&) {
    // A refusal is a valid answer, so nothing is recorded.
    return false;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "non-engine exception: " << e.what();
    return false;
  }
  SCOPED_TRACE("primitive " + ToUtf8(primitive));
  if (PExpression F = ReadBack(check, primitive))
    check.ExpectAgreesWhereDefined(*check.Tree(integrand), *F, points);
  // True even when the text did not read back, since a primitive still came.
  return true;
}

}  // namespace engine::test_kit
