// A model object for tests, and ownership of the objects it hands out.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/kernel.hpp"
#include "core/store/model_builder.hpp"
#include "model/object/model_impl.hpp"
#include "support/catalogue_failure.hpp"
#include "support/collecting_log.hpp"
#include "support/owned.hpp"
#include "velorium/velorium.hpp"

namespace velorium::cpp_impl {

using test::CollectingCallback;
using test::Owned;

// A fresh model; every object the test takes through `own` is released at the end.
class ModelFixture : public ::testing::Test {
 protected:
  // Every test starts by making sure the core object exists; later code depends on it.
  void SetUp() override { ASSERT_TRUE(get_or_create_kernel()); }

  template <class T>
  T* own(T* object) {
    // Nulls are not stored, and the object is returned as it is so that calls can be wrapped
    // inline.
    if (object) owned_.emplace_back(object);
    return object;
  }

  IVariable* add(double lower, double upper, variable_type type = variable_type::continuous,
                 const char* name = nullptr, double objective = 0.0) {
    // The objective coefficient moves from last place here to third place in AddVariable's order.
    return own(model->AddVariable(lower, upper, objective, type, name));
  }

  ModelBuilder& store() { return *model->store(); }

  static void expect_ok(IErrorInfo* object) {
    EXPECT_EQ(object->GetErrorCode(), 0);
    EXPECT_STREQ(object->GetErrorText(), "");
  }
  // A failure means code -1 and exactly the catalogue text for message_id with args filled in.
  template <class... Args>
  static void expect_failure(IErrorInfo* object, int message_id, Args... args) {
    EXPECT_EQ(object->GetErrorCode(), -1) << "message " << message_id;
    EXPECT_EQ(std::string(object->GetErrorText()), velorium::test::catalogue_text(message_id, args...));
  }

  Owned<ModelImpl> owner{new ModelImpl()};
  // A raw pointer stays usable while a test resets owner itself.
  ModelImpl* model = owner.get();

 private:
  // This is declared after owner, so it is destroyed first: handles are released before the model.
  std::vector<Owned<IReleasable>> owned_;
};

}  // namespace velorium::cpp_impl
