#include "engine/engine_startup.h"

#include <cfenv>
#include <stdexcept>

#include "engine/calculus/integrator/by_parts_integrators.h"
#include "engine/calculus/integrator/linear_substitute_integrators.h"
#include "engine/calculus/integrator/simplify_integrators.h"
#include "engine/calculus/integrator/template_integrators.h"
#include "engine/calculus/packages.h"
#include "engine/calculus/special/special_assembly.h"
#include "engine/calculus/special/special_derivatives.h"
#include "engine/calculus/special/special_functions.h"
#include "engine/calculus/special/special_literals.h"
#include "engine/calculus/special/special_primitives.h"
#include "engine/expressions/derivative_rules.h"
#include "engine/expressions/implicit_expression.h"
#include "engine/expressions/integral_rules.h"
#include "engine/expressions/integrator_bases.h"
#include "engine/expressions/sequence_expression.h"
#include "engine/expressions/syntax_check.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/class_finder.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/functions.h"
#include "engine/foundation/literals.h"
#include "engine/foundation/numeric.h"
#include "engine/foundation/operation_registries.h"
#include "engine/foundation/operators.h"
#include "engine/foundation/real_functions.h"
#include "engine/foundation/real_operators.h"
#include "engine/foundation/standard_variables.h"
#include "engine/foundation/syntactic_elements.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/value_converters.h"
#include "engine/foundation/value_model.h"
#include "engine/foundation/variable_set.h"
#include "engine/foundation/variables.h"
#include "engine/runtime/class_list.h"
#include "engine/runtime/format_settings.h"

namespace engine {

namespace {
bool gStarted = false;
}

bool EngineStarted() { return gStarted; }

void EngineStartup(char16_t decimalSeparator) {
  if (gStarted) return;
    // Real arithmetic relies on masked floating-point exceptions (x/0 gives an infinity).
#ifdef __GLIBC__
  if (fegetexcept() != 0) fedisableexcept(FE_ALL_EXCEPT);
#endif
  SetDecimalSeparator(decimalSeparator != 0 ? decimalSeparator : LocaleDecimalSeparator());

  // Module start-up steps, in dependency order. Each module adds its own line here.
  // -- runtime and value model
  ClassFinderStartup();  // the process-wide class assembly
  NumericStartup();      // ln 10, ln 2, their inverses, e
  ComplexStartup();      // imaginary-unit symbol, zero-snapping on
  ValueModelStartup();   // the twelve type handles and the value table
  // -- foundation
  SyntacticElementsStartup();  // character sets and bracket pairs (after the messages)
  UtilitiesStartup();          // the converter registry (after the exceptions)
  RegisterValueConverters();   // texts of complex numbers and arrays (after the registry)
  RegisterFunctionClasses();   // abstract function bases
  RegisterVariableClasses();   // abstract variable bases, the root variable creator
  RegisterOperatorClasses();   // abstract operator bases, run-time operators
  ParserStartup();  // script symbols, character rules, literal evaluators (after operations)
  RegisterStandardVariables();  // the variable kinds and the twelve creators
  RegisterFormulaClasses();
  // -- expressions
  SyntaxCheckStartup();  // forbidden pairs and begin/end symbols (after the character sets)
  RegisterDerivativeRuleClasses();      // derivative rule bases and registries
  RegisterIntegralRuleClasses();        // primitive rule bases and registries
  RegisterIntegratorBaseClasses();      // integrator bases and match/substitution records
  RegisterImplicitExpressionClasses();  // derivative, integral and user-function call nodes
  RegisterSequenceExpressionClasses();  // the sum and product nodes over an index
  TranslatorStartup();                  // the shared variable set
  // -- calculus
  SpecialLiteralsStartup();  // special-function names (after the symbol tables)
  // (the special-function derivative rules and primitives register before the elementary ones)
  RegisterSpecialDerivatives();  // the 26 special-function derivative rules
  RegisterSpecialPrimitives();   // the 4 order-one Bessel primitives
  DerivativesAssemblyStartup();
  IntegralsAssemblyStartup();
  SpecialAssemblyStartup();
  RegisterElementaryDerivativeRules();  // transcendental, algebraic, special
  RegisterElementaryPrimitives();       // transcendental, special, algebraic
  // integrators in discovery order: algorithms, rewrites, then the templates
  RegisterByPartsIntegrators();           // integration by parts
  RegisterLinearSubstituteIntegrators();  // substitutions of a linear argument
  RegisterSimplifyIntegrators();          // rewrites: operators, functions, expansion
  // (every other integrator family registers above this line: the templates come last)
  RegisterTemplateIntegrators();  // match data and the template integrators
  RegisterSpecialFunctions();     // the seventeen special functions (before the real ones)
  // -- last in discovery order: the engine's own real and logical operators and real functions
  RegisterRealOperators();
  RegisterRealFunctions();
  // -- every class is registered: what discovery finds is built once and shared
  OperationRegistriesStartup();  // operators and functions
  DerivativeRegistryStartup();   // derivative rules
  IntegralRegistryStartup();     // primitives and integrators
  VariableCreatorsStartup();     // variable creators

  gStarted = true;
}

void EngineShutdown() {
  if (!gStarted) return;
  // Reverse order of start-up.
  VariableCreatorsShutdown();
  IntegralRegistryShutdown();
  DerivativeRegistryShutdown();
  OperationRegistriesShutdown();
  SpecialLiteralsShutdown();
  TranslatorShutdown();
  SyntaxCheckShutdown();
  ParserShutdown();
  UtilitiesShutdown();
  SyntacticElementsShutdown();
  ValueModelShutdown();
  ComplexShutdown();
  ClassFinderShutdown();
  ClearProgramClasses();
  gStarted = false;
}

}  // namespace engine
