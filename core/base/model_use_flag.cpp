/*
 * Keeps, for each thread, the one refusal its last call met and the object it met it on. A shared
 * atomic counts the threads that keep one, so callers can skip the thread-local look-up while that
 * count is zero.
 */
#include "core/base/model_use_flag.hpp"

namespace velorium::cpp_impl {

const char* const kModelBusyText =
    "Модель занята операцией в другом потоке; модель и её объекты используются из одного потока за раз, вызов "
    "отклонён и ничего не изменил";
const char* const kModelMidChangeText =
    "Модель передаёт строку лога из середины своего изменения; модель и её объекты нельзя использовать в функции "
    "лога, пока изменение не закончится";

std::atomic<int> threads_with_refusal{0};

namespace {

struct KeptRefusal {
  const void* object = nullptr;
  const char* text = nullptr;
  // A thread that ends with a refusal kept no longer counts.
  ~KeptRefusal() {
    if (object != nullptr) threads_with_refusal.fetch_sub(1, std::memory_order_relaxed);
  }
};

thread_local KeptRefusal kept;

}  // namespace

const char* refusal_seen(const void* object) noexcept { return kept.object == object ? kept.text : nullptr; }

void keep_refusal(const void* object, const char* text) noexcept {
  // The count rises only when this thread kept nothing, so a refusal on one object replacing
  // another's leaves one count for the thread.
  if (kept.object == nullptr) threads_with_refusal.fetch_add(1, std::memory_order_relaxed);
  kept.object = object;
  kept.text = text;
}

void drop_refusal(const void* object) noexcept {
  if (kept.object != object || object == nullptr) return;
  kept.object = nullptr;
  kept.text = nullptr;
  threads_with_refusal.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace velorium::cpp_impl
