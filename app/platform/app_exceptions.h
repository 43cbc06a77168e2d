// Errors of the table store and of file and picture handling. They derive from
// engine::Exception so that RunHandler shows them like any engine error.
#pragma once

#include <QString>

#include "engine/runtime/exceptions.h"

namespace quillfer {

class EDatabaseError : public engine::Exception {
 public:
  explicit EDatabaseError(const QString& message) : engine::Exception(message.toStdU16String()) {}
  const char16_t* ClassName() const override { return u"EDatabaseError"; }
};

class EInOutError : public engine::Exception {
 public:
  explicit EInOutError(const QString& message) : engine::Exception(message.toStdU16String()) {}
  const char16_t* ClassName() const override { return u"EInOutError"; }
};

// A text that was to be read as a number and is not one.
class EConvertError : public engine::Exception {
 public:
  explicit EConvertError(const QString& message) : engine::Exception(message.toStdU16String()) {}
  const char16_t* ClassName() const override { return u"EConvertError"; }
};

// The user stopped a long work: it unwinds and puts back what it changed. Never shown: the
// runtime's silent exception.
class EAbort : public engine::Exception {
 public:
  EAbort() : engine::Exception(u"Operation aborted") {}
  const char16_t* ClassName() const override { return u"EAbort"; }
};

// The message of any engine::Exception as Qt text.
inline QString MessageOf(const engine::Exception& e) {
  return QString::fromStdU16String(e.Message());
}

}  // namespace quillfer
