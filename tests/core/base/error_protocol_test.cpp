/*
 * Checks the error protocol that ErrorInfoBase adds to an interface. A guarded call that throws
 * stores a code and a text and returns the fallback it was given, and a guarded call that returns
 * clears the stored error. SampleImpl wraps every method in guarded, throwing a standard
 * exception, a catalogue error or a velorium_exception. It counts its own destruction in a
 * caller's int, so release through each base can be checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <stdexcept>

#include "core/base/catalogue_error.hpp"
#include "core/base/error_info_base.hpp"
#include "core/text/message_catalogue.hpp"
#include "core/text/text_utils.hpp"
#include "velorium/velorium.hpp"

namespace velorium {
namespace {

// A multiply inherited object in the shape of the library's interfaces.
class ISample : public INamedObject, public IErrorInfo, public IReleasable {
 public:
  virtual double Divide(double a, double b) = 0;
  virtual void Fail(int code) = 0;
};

// Every overridden method runs its body inside guarded, so each one either stores the thrown error
// or clears the stored one.
class SampleImpl : public cpp_impl::ErrorInfoBase<ISample> {
 public:
  explicit SampleImpl(int* destroyed) : destroyed_(destroyed) {}
  // Counts destructions in the caller's int so each release path can be shown to destroy exactly
  // once.
  ~SampleImpl() override { ++*destroyed_; }

  const char* GetName() override {
    // nullptr is returned only if the body throws; a successful read also clears an earlier error.
    return guarded<const char*>(nullptr, [&] { return name_.c_str(); });
  }
  void SetName(const char* name) override {
    guarded([&] {
      // A standard exception, which is stored with code -1 and its what() text.
      if (!name) throw std::invalid_argument("null name");
      name_ = name;
    });
  }
  double Divide(double a, double b) override {
    return guarded(0.0, [&] {
      // Catalogue message 110 formatted with 7, stored with code -1.
      if (b == 0.0) throw_catalogue_error(110, 7);
      return a / b;
    });
  }
  void Fail(int code) override {
    // A velorium_exception keeps the code it carries.
    guarded([&] { throw velorium_exception(code, "coded failure"); });
  }

 private:
  // Caller-owned counter; it must outlive the object.
  int* destroyed_;
  std::string name_;
};

TEST(ErrorProtocol, FreshObjectHasNoError) {
  int destroyed = 0;
  ISample* sample = new SampleImpl(&destroyed);
  EXPECT_EQ(sample->GetErrorCode(), 0);
  ASSERT_NE(sample->GetErrorText(), nullptr);
  EXPECT_STREQ(sample->GetErrorText(), "");
  sample->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST(ErrorProtocol, FailureIsStoredAndTheNextSuccessClearsIt) {
  int destroyed = 0;
  ISample* sample = new SampleImpl(&destroyed);
  // 0.0 is the fallback handed to guarded.
  EXPECT_EQ(sample->Divide(1.0, 0.0), 0.0) << "neutral value";
  EXPECT_EQ(sample->GetErrorCode(), -1);
  EXPECT_EQ(std::string(sample->GetErrorText()), formatString(get_message(110), 7));
  EXPECT_EQ(sample->GetErrorCode(), -1) << "reading the error clears nothing";

  EXPECT_EQ(sample->Divide(6.0, 3.0), 2.0);
  EXPECT_EQ(sample->GetErrorCode(), 0);
  EXPECT_STREQ(sample->GetErrorText(), "");

  sample->SetName(nullptr);
  EXPECT_EQ(sample->GetErrorCode(), -1) << "a standard exception is stored with -1";
  EXPECT_STREQ(sample->GetErrorText(), "null name");
  // The name was never set, so the getter returns an empty name.
  EXPECT_STREQ(sample->GetName(), "");
  EXPECT_EQ(sample->GetErrorCode(), 0) << "plain getters clear too";
  sample->Release();
}

TEST(ErrorProtocol, ExceptionCodesAreKept) {
  int destroyed = 0;
  ISample* sample = new SampleImpl(&destroyed);
  for (int code : {-1, 5, -42}) {
    sample->Fail(code);
    EXPECT_EQ(sample->GetErrorCode(), code);
    EXPECT_STREQ(sample->GetErrorText(), "coded failure");
  }
  sample->Release();
}

TEST(ErrorProtocol, ObjectsKeepTheirOwnErrorInformation) {
  int destroyed = 0;
  ISample* failing = new SampleImpl(&destroyed);
  ISample* other = new SampleImpl(&destroyed);
  // Each object keeps its own error state: one failing does not touch the other, and one
  // succeeding does not clear the other.
  other->Fail(3);
  failing->Divide(1.0, 0.0);
  EXPECT_EQ(other->GetErrorCode(), 3);
  other->Divide(1.0, 1.0);
  EXPECT_EQ(failing->GetErrorCode(), -1);
  EXPECT_EQ(other->GetErrorCode(), 0);
  failing->Release();
  other->Release();
}

TEST(ErrorProtocol, ReleaseThroughAnyBaseDestroysTheWholeObjectOnce) {
  int destroyed = 0;
  ISample* via_interface = new SampleImpl(&destroyed);
  // Release through the releasable base must still destroy the whole SampleImpl.
  static_cast<IReleasable*>(via_interface)->Release();
  EXPECT_EQ(destroyed, 1);

  ISample* second = new SampleImpl(&destroyed);
  IErrorInfo* as_error_info = second;
  dynamic_cast<IReleasable*>(as_error_info)->Release();  // cross-cast, as the Python module does
  EXPECT_EQ(destroyed, 2);

  ISample* third = new SampleImpl(&destroyed);
  delete static_cast<INamedObject*>(third);  // the virtual destructor of any base
  EXPECT_EQ(destroyed, 3);
}

TEST(ErrorProtocol, SetErrorCopiesTheText) {
  int destroyed = 0;
  auto* sample = new SampleImpl(&destroyed);
  {
    std::string temporary = "temporary text";
    sample->SetError(temporary.c_str(), -7);
    // Overwrites the caller's buffer while it is still alive, so the stored text must be a copy.
    temporary.assign(temporary.size(), 'x');
  }
  EXPECT_STREQ(sample->GetErrorText(), "temporary text");
  EXPECT_EQ(sample->GetErrorCode(), -7);
  // A null text is stored as the empty text.
  sample->SetError(nullptr, -1);
  EXPECT_STREQ(sample->GetErrorText(), "");
  sample->Release();
}

// A caller may hold the text of one operation while it calls another (the arguments of one
// printf): no later operation frees what a pointer handed out points to. The sanitizers see
// every read below.
TEST(ErrorProtocol, AnErrorTextHandedOutStaysValidForTheObjectsLife) {
  int destroyed = 0;
  auto* sample = new SampleImpl(&destroyed);
  // Stores "coded failure" and takes the pointer that every later step compares.
  sample->Fail(-1);
  const char* held = sample->GetErrorText();
  const struct {
    const char* title;
    std::function<void()> operation;
    const char* held_reads;  // what the pointer held since the first failure shows afterwards
  } steps[] = {
      {"a success empties it", [&] { sample->Divide(1, 2); }, ""},
      {"the same text set again", [&] { sample->Fail(-1); }, "coded failure"},
      {"a shorter text", [&] { sample->SetName(nullptr); }, "null name"},
      {"a longer text goes elsewhere", [&] { sample->SetError(std::string(4096, 'x').c_str(), -1); }, ""},
      {"and a later one leaves it as it was", [&] { sample->Fail(-1); }, ""},
  };
  // The held pointer keeps showing the object's buffer while each new text fits in it, and a
  // success writes "" there. The 4096-character text moves to new storage, leaving the old buffer
  // with its last content, and later texts stay in the new storage.
  for (const auto& step : steps) {
    step.operation();
    EXPECT_STREQ(held, step.held_reads) << step.title;
  }
  EXPECT_STREQ(sample->GetErrorText(), "coded failure");
  // A text set from the object's own text is kept, not emptied on the way.
  sample->SetError(sample->GetErrorText(), -3);
  EXPECT_STREQ(sample->GetErrorText(), "coded failure");
  sample->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST(VeloriumException, IsARuntimeErrorWithACode) {
  try {
    // velorium_exception derives from std::runtime_error: its text is what(), and code() keeps the
    // code through a copy.
    throw velorium_exception(12, "text");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "text");
    const auto* typed = dynamic_cast<const velorium_exception*>(&e);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->code(), 12);
    velorium_exception copy = *typed;
    EXPECT_EQ(copy.code(), 12);
    EXPECT_STREQ(copy.what(), "text");
  }
  try {
    // The exception from throw_catalogue_error can be caught as std::exception and carries the
    // formatted catalogue text.
    throw_catalogue_error(111, 4);
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), formatString(get_message(111), 4));
  }
}

}  // namespace
}  // namespace velorium
