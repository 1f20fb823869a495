/*
 * Tests for VariableImpl handles, each wrapping an index into a ModelBuilder store that the
 * fixture shares with every handle it makes. The fixture adds variables straight to the store and
 * wraps their indices in heap handles, which it releases after each test. Each test calls a getter
 * or setter, then checks the handle's error state: code -1 with the catalogue text of a message id
 * after a failure, code 0 and an empty text after a success. A later successful call clears an
 * earlier failure, and a rejected setter leaves the stored value unchanged. The tests also cover
 * removal, bad indices, a cleared store, an absent kernel and the handle's lifetime.
 */
#include "core/variables/variable_impl.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/base/kernel.hpp"
#include "core/store/model_builder.hpp"
#include "support/catalogue_failure.hpp"
#include "support/kernel_absence.hpp"

namespace velorium::cpp_impl {
namespace {

using velorium::test::catalogue_text;

class VariableTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE ends the test before any handle is made if no kernel can be had.
  void SetUp() override { ASSERT_TRUE(get_or_create_kernel()); }
  void TearDown() override {
    // Only handles made through handle() are released here, once each; ReleaseThroughAnyBase makes
    // and destroys its own.
    for (IVariable* handle : handles_) handle->Release();
  }

  IVariable* add(double lower, double upper, variable_type type, const char* name = nullptr) {
    // The type goes through its int value and normalize_variable_type, the same path a caller's
    // raw code would take. The returned index is what the handle wraps.
    const auto index = store->add_variable(lower, upper, 0.0, normalize_variable_type(static_cast<int>(type)), name, nullptr);
    return handle(index);
  }
  IVariable* handle(std::int32_t index) {
    // The index is not checked here, so BadIndicesFailWith110 can wrap indices that name no
    // variable.
    handles_.push_back(new VariableImpl(store, index));
    return handles_.back();
  }

  // message_id only labels the failure output; the check itself compares the text.
  static void expect_error(IVariable* variable, int message_id, const std::string& expected_text) {
    EXPECT_EQ(variable->GetErrorCode(), -1);
    EXPECT_EQ(variable->GetErrorText(), expected_text) << "message " << message_id;
  }
  static void expect_no_error(IVariable* variable) {
    EXPECT_EQ(variable->GetErrorCode(), 0);
    EXPECT_STREQ(variable->GetErrorText(), "");
  }

  std::shared_ptr<ModelBuilder> store = std::make_shared<ModelBuilder>();

 private:
  std::vector<IVariable*> handles_;
};

// Setting upper to 0.0 fails with 119, whose text carries both 0.0 and the kept upper bound 1.0.
// The later GetUpperBound succeeds, which clears that error.
TEST_F(VariableTest, BinaryBounds) {
  IVariable* v = add(0.0, 1.0, variable_type::binary);
  v->SetLowerBound(1.0);
  expect_no_error(v);
  EXPECT_EQ(v->GetLowerBound(), 1.0);
  v->SetUpperBound(0.0);
  expect_error(v, 119, catalogue_text(119, 0.0, 1.0));
  EXPECT_EQ(v->GetUpperBound(), 1.0);
  expect_no_error(v);
  v->SetLowerBound(0.0);
  v->SetLowerBound(0.5);
  expect_error(v, 123, catalogue_text(123, 0.5));
}

// 2.0 + 1e-15 is a different double from 2.0, yet it passes as integral and is stored unrounded,
// while 0.5 fails with 124.
TEST_F(VariableTest, IntegralAndContinuousLowerBounds) {
  IVariable* integer = add(0.0, 10.0, variable_type::integer);
  integer->SetLowerBound(0.5);
  expect_error(integer, 124, catalogue_text(124, 0.5));
  integer->SetLowerBound(2.0 + 1e-15);
  expect_no_error(integer);
  EXPECT_EQ(integer->GetLowerBound(), 2.0 + 1e-15);

  IVariable* continuous = add(0.0, 10.0, variable_type::continuous);
  continuous->SetLowerBound(0.5);
  expect_no_error(continuous);
  EXPECT_EQ(continuous->GetLowerBound(), 0.5);
}

// Turning [0.5, 2.7] into an integer variable gives [0, 2], and the binary type then narrows [-5,
// 5] to [0, 1]. The codes 7, -1 and 5 are each rejected with 147.
TEST_F(VariableTest, TypeChanges) {
  IVariable* v = add(0.5, 2.7, variable_type::continuous);
  v->SetType(variable_type::integer);
  EXPECT_EQ(v->GetType(), variable_type::integer);
  EXPECT_EQ(v->GetLowerBound(), 0.0);
  EXPECT_EQ(v->GetUpperBound(), 2.0);
  v->SetLowerBound(-5.0);
  v->SetUpperBound(5.0);
  v->SetType(variable_type::binary);
  EXPECT_EQ(v->GetLowerBound(), 0.0);
  EXPECT_EQ(v->GetUpperBound(), 1.0);
  for (const int stray : {7, -1, 5}) {
    v->SetType(static_cast<variable_type>(stray));
    expect_error(v, 147, catalogue_text(147));
    EXPECT_EQ(v->GetType(), variable_type::binary) << "the type stays";
    EXPECT_EQ(v->GetUpperBound(), 1.0);
  }

  // The column is appended with the raw code 9, bypassing normalize_variable_type, so reading it
  // tests the getter's fallback.
  store->append_column({9, 0.0, 1.0, -1}, -1);
  EXPECT_EQ(handle(1)->GetType(), variable_type::continuous) << "an unknown stored code reads as continuous";
}

// Each name is rejected for its own reason: empty or null gives 125 (null is shown as "null"), a
// leading space gives 126 with that character, and another variable's name gives 127. The
// variable's own name is accepted.
TEST_F(VariableTest, Names) {
  IVariable* a = add(0.0, 1.0, variable_type::continuous, "a");
  IVariable* b = add(0.0, 1.0, variable_type::continuous, "b");
  EXPECT_STREQ(a->GetName(), "a");
  a->SetName("");
  expect_error(a, 125, catalogue_text(125, ""));
  a->SetName(nullptr);
  expect_error(a, 125, catalogue_text(125, "null"));
  a->SetName(" a");
  expect_error(a, 126, catalogue_text(126, ' '));
  a->SetName("b");
  expect_error(a, 127, catalogue_text(127, "b"));
  a->SetName("a");
  expect_no_error(a);
  EXPECT_STREQ(a->GetName(), "a");
  b->SetName("c");
  EXPECT_STREQ(handle(1)->GetName(), "c") << "handles share the store";

  // A column appended without a name reads as nullptr, and that is not an error.
  store->append_column({0, 0.0, 1.0, -1}, -1);
  IVariable* nameless = handle(2);
  EXPECT_EQ(nameless->GetName(), nullptr);
  expect_no_error(nameless);
}

// A second Remove is not an error. After removal, every getter returns its default (0.0, nullptr,
// continuous) and reports 111, as does any setter.
TEST_F(VariableTest, RemovedVariables) {
  IVariable* v = add(1.0, 2.0, variable_type::integer, "v");
  v->Remove();
  expect_no_error(v);
  v->Remove();
  expect_no_error(v);
  EXPECT_EQ(v->GetLowerBound(), 0.0);
  expect_error(v, 111, catalogue_text(111, 0));
  EXPECT_EQ(v->GetUpperBound(), 0.0);
  expect_error(v, 111, catalogue_text(111, 0));
  EXPECT_EQ(v->GetName(), nullptr);
  expect_error(v, 111, catalogue_text(111, 0));
  EXPECT_EQ(v->GetType(), variable_type::continuous);
  expect_error(v, 111, catalogue_text(111, 0));
  v->SetLowerBound(1.0);
  expect_error(v, 111, catalogue_text(111, 0));
  EXPECT_EQ(handle(0)->GetUpperBound(), 0.0) << "every handle of the variable sees the removal";
}

// Removing position 0 moves the variable at index 2 into that position. The handle holding index 2
// still reads p2, so handles follow the index, not the position.
TEST_F(VariableTest, RemovalMovesTheLastVariableButNotItsHandle) {
  add(0.0, 1.0, variable_type::continuous, "p0");
  add(0.0, 2.0, variable_type::continuous, "p1");
  IVariable* last = add(0.0, 3.0, variable_type::continuous, "p2");
  handle(store->variable_at_position(0))->Remove();
  EXPECT_EQ(store->variable_at_position(0), 2);
  EXPECT_STREQ(last->GetName(), "p2");
  EXPECT_EQ(last->GetUpperBound(), 3.0);
}

// With one variable, -1, 1 and 99 are all out of range: getters return 0.0 and every call reports
// 110 with that index.
TEST_F(VariableTest, BadIndicesFailWith110) {
  add(0.0, 1.0, variable_type::continuous);
  for (std::int32_t bad : {-1, 1, 99}) {
    IVariable* v = handle(bad);
    EXPECT_EQ(v->GetLowerBound(), 0.0);
    expect_error(v, 110, catalogue_text(110, bad));
    v->Remove();
    expect_error(v, 110, catalogue_text(110, bad));
    v->SetName("ok");
    expect_error(v, 110, catalogue_text(110, bad));
  }
}

// Only the fixture's pointer is dropped; the handle's own share keeps the store alive.
TEST_F(VariableTest, HandleKeepsTheStoreAlive) {
  IVariable* v = add(0.0, 4.0, variable_type::continuous, "kept");
  store.reset();  // the model lets go of its store
  v->SetUpperBound(6.0);
  expect_no_error(v);
  EXPECT_EQ(v->GetUpperBound(), 6.0);
  EXPECT_STREQ(v->GetName(), "kept");
}

// remove_all reports 111, the same as removing the variable, not 110.
TEST_F(VariableTest, ClearedStoreReports111) {
  IVariable* v = add(0.0, 4.0, variable_type::continuous);
  store->remove_all();
  EXPECT_EQ(v->GetUpperBound(), 0.0);
  expect_error(v, 111, catalogue_text(111, 0));
}

// Without the kernel, names and removal fail with 109, but bounds still read without error.
TEST_F(VariableTest, AbsentCoreObject) {
  IVariable* v = add(0.0, 4.0, variable_type::continuous, "v");
  velorium::test::ScopedKernelAbsence absent;
  EXPECT_EQ(v->GetName(), nullptr);
  expect_error(v, 109, catalogue_text(109));
  v->Remove();
  expect_error(v, 109, catalogue_text(109));
  EXPECT_EQ(v->GetUpperBound(), 4.0) << "bounds need no pool";
  expect_no_error(v);
}

// Each handle adds one store owner. It is then destroyed through IReleasable, through a cross-cast
// from IErrorInfo, and by delete through INamedObject; each path must end the whole object.
TEST_F(VariableTest, ReleaseThroughAnyBase) {
  add(0.0, 1.0, variable_type::continuous);
  const long uses_before = store.use_count();
  IVariable* first = new VariableImpl(store, 0);
  IVariable* second = new VariableImpl(store, 0);
  IVariable* third = new VariableImpl(store, 0);
  EXPECT_EQ(store.use_count(), uses_before + 3);
  static_cast<IReleasable*>(first)->Release();
  dynamic_cast<IReleasable*>(static_cast<IErrorInfo*>(second))->Release();
  delete static_cast<INamedObject*>(third);
  EXPECT_EQ(store.use_count(), uses_before) << "each whole handle destroyed once";
  EXPECT_EQ(store->variable_count(), 1) << "releasing never changes the model";
}

}  // namespace
}  // namespace velorium::cpp_impl
