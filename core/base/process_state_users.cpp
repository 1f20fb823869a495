/*
 * One process-wide atomic counts the live users; its default sequentially consistent operations
 * give count() the ordering the header relies on.
 */
#include "core/base/process_state_users.hpp"

#include <atomic>

namespace velorium {

namespace {
constinit std::atomic<std::size_t> users{0};
}  // namespace

ProcessStateUser::ProcessStateUser() noexcept { users.fetch_add(1); }

ProcessStateUser::~ProcessStateUser() { users.fetch_sub(1); }

std::size_t ProcessStateUser::count() noexcept { return users.load(); }

}  // namespace velorium
