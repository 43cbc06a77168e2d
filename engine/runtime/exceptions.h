// The exception kinds of the runtime layer. Every exception of the program derives from
// Exception and carries its message as engine text.
#pragma once

#include <exception>
#include <string>

#include "engine/runtime/ustring.h"

namespace engine {

class Exception : public std::exception {
 public:
  // The UTF-8 copy is made once here, so what() returns a pointer into it without converting or
  // allocating, valid while the exception lives.
  explicit Exception(UString message) : FMessage(std::move(message)), FUtf8(ToUtf8(FMessage)) {}
  const UString& Message() const { return FMessage; }
  const char* what() const noexcept override { return FUtf8.c_str(); }
  // The class name as the runtime would show it ("EZeroDivide", "EVariableNotFound", ...).
  virtual const char16_t* ClassName() const { return u"Exception"; }

 protected:
  // Both copies are replaced together so that Message() and what() always agree.
  void SetMessage(UString message) {
    FMessage = std::move(message);
    FUtf8 = ToUtf8(FMessage);
  }

 private:
  UString FMessage;
  std::string FUtf8;
};

// Each generated class inherits every constructor of Base and only overrides ClassName; u## #Name
// turns the name into a UTF-16 literal.
#define ZV_RUNTIME_EXCEPTION(Name, Base)                             \
  class Name : public Base {                                         \
   public:                                                           \
    using Base::Base;                                                \
    const char16_t* ClassName() const override { return u## #Name; } \
  };

// The second argument sets the hierarchy: catching EMathError also catches EZeroDivide and
// EOverflow, and EArgumentException catches its out-of-range and nil kinds.
ZV_RUNTIME_EXCEPTION(EArgumentException, Exception)
ZV_RUNTIME_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
ZV_RUNTIME_EXCEPTION(EArgumentNilException, EArgumentException)
ZV_RUNTIME_EXCEPTION(ENotImplemented, Exception)
ZV_RUNTIME_EXCEPTION(ENotSupportedException, Exception)
ZV_RUNTIME_EXCEPTION(EInvalidCast, Exception)
ZV_RUNTIME_EXCEPTION(EInvalidOperation, Exception)
ZV_RUNTIME_EXCEPTION(EConvertError, Exception)
ZV_RUNTIME_EXCEPTION(EMathError, Exception)
ZV_RUNTIME_EXCEPTION(EZeroDivide, EMathError)
ZV_RUNTIME_EXCEPTION(EOverflow, EMathError)
ZV_RUNTIME_EXCEPTION(EIntOverflow, Exception)
ZV_RUNTIME_EXCEPTION(ERangeError, Exception)
ZV_RUNTIME_EXCEPTION(EListError, Exception)
ZV_RUNTIME_EXCEPTION(EAbstractError, Exception)

}  // namespace engine
