/*
 * Reads and writes the process-wide parameters and current calculation. Every access goes through
 * with_state, which takes the state's mutex for that one call and returns a copy. When
 * client_process_state gives null, readers return a value-initialised result and writers do
 * nothing.
 */
#include "cloud/service/calculation_state.hpp"

#include <type_traits>
#include <utility>

namespace velorium::nimbrova {

namespace {

// Runs `use` on the state under its lock; an empty value once the state is gone.
template <class Use>
auto with_state(Use&& use) {
  using Result = std::invoke_result_t<Use, ClientProcessState&>;
  // Looked up afresh on every call, so a state that goes away is noticed at the next access.
  ClientProcessState* state = client_process_state();
  if (!state) {
    if constexpr (std::is_void_v<Result>) {
      return;
    } else {
      // Value-initialised: empty strings and 0 for int, but for RemoteParameters its constructor
      // runs, so the set still holds the default calculations address.
      return Result();
    }
  }
  // The lock covers only `use`, and the returned value is built inside it, so no caller keeps a
  // reference into the shared state.
  std::lock_guard lock(state->mutex);
  return use(*state);
}

// A missing name gives the mapped type's empty value ("" for the address and the proxy, 0 for
// remote_timeout) without adding an entry, unlike operator[].
template <class Map>
typename Map::mapped_type value_or_empty(const Map& map, const char* name) {
  const auto found = map.find(name);
  return found == map.end() ? typename Map::mapped_type() : found->second;
}

}  // namespace

void set_remote_parameters(const RemoteParameters& parameters) {
  with_state([&](ClientProcessState& state) { state.remote_parameters = parameters; });
}

RemoteParameters remote_parameters_copy() {
  return with_state([](ClientProcessState& state) { return state.remote_parameters; });
}

void set_remote_solver_address(const std::string& address) {
  with_state([&](ClientProcessState& state) {
    // operator[] adds the address entry when it is absent and overwrites it otherwise; every other
    // parameter stays as it was.
    state.remote_parameters.string_params[kRemoteSolverAddressParameter] = address;
  });
}

std::string get_remote_solver_address() {
  return with_state([](ClientProcessState& state) {
    return value_or_empty(state.remote_parameters.string_params, kRemoteSolverAddressParameter);
  });
}

std::string get_http_proxy() {
  return with_state(
      [](ClientProcessState& state) { return value_or_empty(state.remote_parameters.string_params, "http_proxy"); });
}

int get_remote_timeout() {
  return with_state(
      [](ClientProcessState& state) { return value_or_empty(state.remote_parameters.int_params, "remote_timeout"); });
}

CalculationInfo current_calculation_copy() {
  return with_state([](ClientProcessState& state) { return state.current_calculation; });
}

std::string current_calc_uid() {
  return with_state([](ClientProcessState& state) { return state.current_calculation.calc_uid; });
}

void set_current_calculation(CalculationInfo calculation) {
  with_state([&](ClientProcessState& state) { state.current_calculation = std::move(calculation); });
}

void clear_current_calculation() {
  with_state([](ClientProcessState& state) { state.current_calculation = CalculationInfo(); });
}

}  // namespace velorium::nimbrova
