// The implementation of IErrorInfo shared by every implementation class, and the error
// protocol of interface operations.
#pragma once

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "velorium/velorium.hpp"

namespace velorium::cpp_impl {

// The text of the last failure. Nothing is allocated while there is none, so an object that
// never fails (as most of the millions of handles a large model hands out) carries one
// pointer for it.
//
// A pointer that c_str() handed out stays valid for the object's life: callers print the text
// of one getter while calling another (the order of a call's arguments is the compiler's), so
// clearing only empties the buffer, a text that fits is written into it again, and a buffer
// outgrown is kept, emptied, beside the new one (each at least twice the size of the last, so
// they add up to less than twice the largest).
class ErrorText {
 public:
  const char* c_str() const noexcept { return buffer_ ? buffer_->text.get() : ""; }
  // Copies `text` (which may be this object's own); when that memory cannot be had the text is
  // left empty.
  void assign(const char* text) noexcept {
    const std::size_t size = std::strlen(text) + 1;
    if (size == 1) {
      clear();
      return;
    }
    if (!buffer_ || buffer_->capacity < size) {
      const std::size_t capacity = buffer_ ? std::max(size, 2 * buffer_->capacity) : size;
      std::unique_ptr<Buffer> grown(new (std::nothrow) Buffer);
      if (grown) grown->text.reset(new (std::nothrow) char[capacity]);
      if (!grown || !grown->text) {
        clear();
        return;
      }
      grown->capacity = capacity;
      std::memcpy(grown->text.get(), text, size);
      if (buffer_) buffer_->text[0] = '\0';
      grown->retired = std::move(buffer_);
      buffer_ = std::move(grown);
      return;
    }
    std::memmove(buffer_->text.get(), text, size);
  }
  void clear() noexcept {
    if (buffer_) buffer_->text[0] = '\0';
  }

 private:
  struct Buffer {
    std::unique_ptr<char[]> text;
    std::size_t capacity = 0;
    std::unique_ptr<Buffer> retired;
  };
  std::unique_ptr<Buffer> buffer_;
};

// Sits between a public interface and its implementation class:
//   class VariableImpl : public ErrorInfoBase<IVariable> { ... };
// A new object starts with code 0 and an empty text.
template <class Interface>
class ErrorInfoBase : public Interface {
 public:
  int GetErrorCode() const override { return error_code; }
  const char* GetErrorText() const override { return error_text.c_str(); }
  // No reference count: the object is gone after this call.
  void Release() override { delete this; }

  // Stores a failure; never throws (an unstorable text leaves the text empty).
  void SetError(const char* text, int code) noexcept {
    error_text.assign(text ? text : "");
    error_code = code;
  }

 protected:
  void clear_error() noexcept {
    error_text.clear();
    error_code = 0;
  }

  // The protocol of an interface operation: clear the error information, do the work, and
  // turn whatever it throws into error information, returning `neutral` instead of a result.
  template <class Result, class Work>
  Result guarded(Result neutral, Work&& work) noexcept {
    clear_error();
    try {
      return std::forward<Work>(work)();
    } catch (...) {
      store_current_exception();
    }
    return neutral;
  }

  template <class Work>
  void guarded(Work&& work) noexcept {
    clear_error();
    try {
      std::forward<Work>(work)();
    } catch (...) {
      store_current_exception();
    }
  }

  // Inside a catch block: stores the exception being handled. A velorium_exception keeps its
  // code; every other failure gets -1.
  void store_current_exception() noexcept {
    try {
      throw;
    } catch (const velorium_exception& e) {
      SetError(e.what(), e.code());
    } catch (const std::exception& e) {
      SetError(e.what(), -1);
    } catch (...) {
      SetError("Unknown error", -1);
    }
  }

  ErrorText error_text;
  int error_code = 0;
};

}  // namespace velorium::cpp_impl
