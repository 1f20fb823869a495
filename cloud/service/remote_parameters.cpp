/*
 * A new parameter set starts with only the default calculations address.
 */
#include "cloud/service/remote_parameters.hpp"

namespace velorium::nimbrova {

RemoteParameters::RemoteParameters() : string_params{{kRemoteSolverAddressParameter, kDefaultCalculationsAddress}} {}

}  // namespace velorium::nimbrova
