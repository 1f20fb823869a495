// A model store with a few variables, and handles that the fixture releases: the ground on
// which the expression and constraint tests stand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/kernel.hpp"
#include "core/store/model_builder.hpp"
#include "core/variables/variable_impl.hpp"
#include "support/catalogue_failure.hpp"
#include "velorium/velorium.hpp"

namespace velorium::test {

// Each test gets a fresh fixture object, so `model` below is a new store and x, y, z are new
// handles every time; every variable is added with bounds 0 and 10 and objective coefficient 0.
class ExpressionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT_TRUE returns from SetUp on failure, so no variable is added without a core object,
    // and gtest then skips the test body.
    ASSERT_TRUE(cpp_impl::get_or_create_kernel());
    // The handles go into `vars` in the order added, so vars[0], vars[1] and vars[2] are x, y and
    // z.
    for (const char* name : {"x", "y", "z"}) vars.push_back(add_variable(model, name));
    x = vars[0];
    y = vars[1];
    z = vars[2];
  }
  void TearDown() override {
    // Each non-null object passed to own is released here once, after the test body, in the order
    // own took them.
    for (IReleasable* object : owned_) object->Release();
  }

  // Takes `object` into the fixture's care and hands it back.
  template <class Object>
  Object* own(Object* object) {
    // A null result, such as a failed creation, is handed back but not recorded, so TearDown never
    // calls Release on null.
    if (object) owned_.push_back(object);
    return object;
  }

  IVariable* add_variable(const std::shared_ptr<cpp_impl::ModelBuilder>& store, const char* name = nullptr) {
    // Adds the column to `store` (which may be another store than `model`) and wraps the index it
    // returns.
    const std::int32_t index = store->add_variable(0.0, 10.0, 0.0, 0, name, nullptr);
    return variable(store, index);
  }
  IVariable* variable(const std::shared_ptr<cpp_impl::ModelBuilder>& store, std::int32_t index) {
    // Every call makes a new handle, so two calls with the same index give two distinct handles,
    // both released at teardown.
    return own<IVariable>(new cpp_impl::VariableImpl(store, index));
  }
  ILinearExpression* linear() { return own(CreateLinearExpression()); }
  IQuadExpression* quadratic() { return own(CreateQuadExpression()); }

  // A row of `model` holding the terms of `terms`.
  std::int32_t add_row(const Expression& terms, const char* name = nullptr) {
    // Both bounds infinite, so the row constrains nothing; the result is the row index the store
    // returns.
    return model->add_row(terms, -kVeloriumInf, kVeloriumInf, name, nullptr);
  }

  static ::testing::AssertionResult ok(const IErrorInfo* object) {
    // Success needs both code 0 and empty text; leftover text with code 0 still fails, and the
    // message shows both.
    if (object->GetErrorCode() == 0 && std::string(object->GetErrorText()).empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "error " << object->GetErrorCode() << ": " << object->GetErrorText();
  }
  template <class... Args>
  static ::testing::AssertionResult failed(const IErrorInfo* object, int message_id, Args... args) {
    const std::string expected = catalogue_text(message_id, args...);
    // The library's failure convention: code -1 together with the exact catalogue text, e.g.
    // failed(obj, id, "x") expects the text of `id` filled with "x".
    if (object->GetErrorCode() == -1 && expected == object->GetErrorText()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "error " << object->GetErrorCode() << " \"" << object->GetErrorText()
                                         << "\" instead of \"" << expected << "\"";
  }

  std::shared_ptr<cpp_impl::ModelBuilder> model = std::make_shared<cpp_impl::ModelBuilder>();
  std::vector<IVariable*> vars;
  IVariable* x = nullptr;
  IVariable* y = nullptr;
  IVariable* z = nullptr;

 private:
  // Handles waiting for Release in TearDown, in the order own recorded them.
  std::vector<IReleasable*> owned_;
};

}  // namespace velorium::test
