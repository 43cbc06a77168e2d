/*
 * Ten converters turn complex scalars and Boolean, real and complex arrays of one to three levels
 * into text, and RegisterValueConverters hands their classes to TUtilities. QF_CONVERTER stamps
 * out each class over TItemConverter<T>. Its Convert reads the payload as T and passes it to the
 * ItemText overload for T. The array overload recurses one level at a time down to the scalar
 * overloads and joins each level's pieces with TBuilder::BuildVector. Boolean and real scalars get
 * no converter here: their ItemText overloads serve only as array elements.
 */
#include "engine/foundation/value_converters.h"

#include "engine/foundation/builder.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/real_text.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/value_model.h"
#include "engine/runtime/base_types.h"

namespace engine {

namespace {

UString ItemText(bool b) { return b ? u"True" : u"False"; }
UString ItemText(TFloat x) { return RealToText(x); }
UString ItemText(const TComplex& z) { return z.ToString(); }

// An array is written one level at a time, so a ragged matrix or block still gives a
// well-bracketed literal.
template <class T>
UString ItemText(const TArray<T>& items) {
  // Each element is rendered by the overload for its own type, so a Boolean matrix recurses twice:
  // each row becomes one bracketed text, and the outer call joins those row texts.
  TStringArray texts;
  texts.reserve(items.size());
  for (const T& item : items) texts.push_back(ItemText(item));
  return TBuilder::BuildVector(texts);
}

// The converter of values whose payload type is T.
template <class T>
class TItemConverter : public TBaseGenericConverter<T> {
 public:
  UString Convert(const TValue& v) override {
    // Emptiness is tested before AsType, so an unset value is written as NULL and is never read as
    // T.
    if (v.IsEmpty()) return u"NULL";
    return ItemText(v.AsType<T>());
  }
};

// Each use declares a named class and registers its class metadata with TBaseGenericConverter<T>
// as the parent class.
#define QF_CONVERTER(Name, T)             \
  class Name : public TItemConverter<T> { \
    ZV_CLASS_DECL(Name)                   \
  };                                      \
  ZV_CLASS_DEF(Name, TBaseGenericConverter<T>)

QF_CONVERTER(TComplexConverter, TComplex)
QF_CONVERTER(TBooleanVectorConverter, TArray<bool>)
QF_CONVERTER(TBooleanMatrixConverter, TArray<TArray<bool>>)
QF_CONVERTER(TBooleanBlockConverter, TArray<TArray<TArray<bool>>>)
QF_CONVERTER(TRealVectorConverter, TArray<TFloat>)
QF_CONVERTER(TRealMatrixConverter, TArray<TArray<TFloat>>)
QF_CONVERTER(TRealBlockConverter, TArray<TArray<TArray<TFloat>>>)
QF_CONVERTER(TComplexVectorConverter, TArray<TComplex>)
QF_CONVERTER(TComplexMatrixConverter, TArray<TArray<TComplex>>)
QF_CONVERTER(TComplexBlockConverter, TArray<TArray<TArray<TComplex>>>)

#undef QF_CONVERTER

}  // namespace

void RegisterValueConverters() {
  // A type that already has a converter keeps it (the registry refuses the second one).
  TUtilities::RegisterBaseConverter<TComplexConverter>();
  TUtilities::RegisterBaseConverter<TBooleanVectorConverter>();
  TUtilities::RegisterBaseConverter<TBooleanMatrixConverter>();
  TUtilities::RegisterBaseConverter<TBooleanBlockConverter>();
  TUtilities::RegisterBaseConverter<TRealVectorConverter>();
  TUtilities::RegisterBaseConverter<TRealMatrixConverter>();
  TUtilities::RegisterBaseConverter<TRealBlockConverter>();
  TUtilities::RegisterBaseConverter<TComplexVectorConverter>();
  TUtilities::RegisterBaseConverter<TComplexMatrixConverter>();
  TUtilities::RegisterBaseConverter<TComplexBlockConverter>();
}

}  // namespace engine
