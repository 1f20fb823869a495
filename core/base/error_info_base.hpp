// The implementation of IErrorInfo shared by every implementation class, and the error
// protocol of interface operations.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "core/base/model_use_flag.hpp"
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
//
// An object that reaches a model's data names the model's flag (use_flag); every guarded
// operation holds it for its length. A call refused by the flag leaves the object as it is and
// is seen only by the refused thread, whose GetErrorCode and GetErrorText give -1 and the
// refusal until its next call on the object.
template <class Interface>
class ErrorInfoBase : public Interface {
 public:
  ~ErrorInfoBase() override {
    if (threads_with_refusal.load(std::memory_order_relaxed) != 0) drop_refusal(this);
  }
  int GetErrorCode() const override {
    if (threads_with_refusal.load(std::memory_order_relaxed) != 0 && refusal_seen(this)) return -1;
    return error_code.load(std::memory_order_relaxed);
  }
  const char* GetErrorText() const override {
    if (threads_with_refusal.load(std::memory_order_relaxed) != 0) {
      if (const char* refusal = refusal_seen(this)) return refusal;
    }
    return error_text.c_str();
  }
  // No reference count: the object is gone after this call.
  void Release() override { delete this; }

  // Stores a failure; never throws (an unstorable text leaves the text empty).
  void SetError(const char* text, int code) noexcept {
    error_text.assign(text ? text : "");
    error_code.store(code, std::memory_order_relaxed);
  }
  // SetError from outside an operation (a check made before the operation is called): it takes
  // its turn on the model like an operation, and is refused like one.
  void SetErrorInTurn(const char* text, int code) noexcept {
    const Operation operation(*this);
    if (!operation.refused()) SetError(text, code);
  }

 protected:
  // The flag of the model whose data the object reaches; null for an object that reaches none.
  virtual ModelUseFlag* use_flag() const noexcept { return nullptr; }

  void clear_error() noexcept {
    if (threads_with_refusal.load(std::memory_order_relaxed) != 0) drop_refusal(this);
    error_text.clear();
    error_code.store(0, std::memory_order_relaxed);
  }

  // Holds the model's flag (use_flag) for the length of one operation on this object. A refused
  // operation keeps its refusal for this thread; one that ran leaves its own outcome to be read,
  // also when a call nested in it (from a log receiver) was refused meanwhile.
  class Operation {
   public:
    explicit Operation(ErrorInfoBase& object) noexcept : Operation(object, object.use_flag()) {}
    Operation(ErrorInfoBase& object, ModelUseFlag* flag) noexcept : object_(object), use_(flag) {
      if (use_.refusal()) keep_refusal(&object_, use_.refusal());
    }
    ~Operation() {
      if (!use_.refusal() && threads_with_refusal.load(std::memory_order_relaxed) != 0) drop_refusal(&object_);
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    bool refused() const noexcept { return use_.refusal() != nullptr; }

   private:
    ErrorInfoBase& object_;
    ModelUseScope use_;
  };

  // The protocol of an interface operation: hold the model's flag, clear the error
  // information, do the work, and turn whatever it throws into error information, returning
  // `neutral` instead of a result.
  template <class Result, class Work>
  Result guarded(Result neutral, Work&& work) noexcept {
    const Operation operation(*this);
    if (operation.refused()) return neutral;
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
    const Operation operation(*this);
    if (operation.refused()) return;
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
  // Atomic only so that a thread that reads it while another works on the object reads a whole
  // value; the object's operations still take turns (use_flag).
  std::atomic<int> error_code{0};
};

}  // namespace velorium::cpp_impl
