/*
 * Gives the client's own failures and the certificate verifier's reasons an error category each,
 * so both travel as boost error codes with readable messages. Every network failure is thrown as
 * boost::system::system_error built from such a code.
 */
#include "cloud/https/network_error.hpp"
#include "core/base/process_state_users.hpp"

#include <openssl/x509.h>

namespace velorium::nimbrova {

namespace {

class NetworkCategory final : public boost::system::error_category {
 public:
  const char* name() const noexcept override { return "velorium.network"; }
  std::string message(int value) const override {
    // Every enumerator has a case, so a known value returns before the fallback below.
    switch (static_cast<network_errc>(value)) {
      case network_errc::no_host:
        return "the address names no host";
      case network_errc::proxy_user_info:
        return "proxy addresses with user information (user:password@) are not supported";
      case network_errc::proxy_refused:
        return "the proxy refused the tunnel";
      case network_errc::proxy_extra_bytes:
        return "the proxy sent data after its reply to the tunnel request";
      case network_errc::bad_host_name:
        return "the host name cannot be used for the TLS connection";
      case network_errc::timed_out:
        return "no progress before the deadline";
      case network_errc::reply_too_slow:
        return "the reply came too slowly (its header is due within the time-out, its body at a least average rate)";
      case network_errc::reply_encoded:
        return "the reply is encoded (compressed), though the request asked for it as it is "
               "(Accept-Encoding: identity)";
      case network_errc::proxy_server_unreached:
        return "the proxy could not reach the server";
      case network_errc::bound_passed:
        return "ended: the bound of the wait it serves ran out";
    }
    // An int outside the enumeration, such as 0 or a value past bound_passed, lands here.
    return "network error";
  }
};

class CertificateCategory final : public boost::system::error_category {
 public:
  const char* name() const noexcept override { return "x509.verify"; }
  std::string message(int value) const override { return X509_verify_cert_error_string(value); }
};

}  // namespace

const boost::system::error_category& network_category() noexcept {
  // One object for the process: these categories are compared by identity, so every call must
  // return the same one for codes to compare equal.
  static UntilUnused<const NetworkCategory> category;
  return category.get();
}

const boost::system::error_category& certificate_category() noexcept {
  static UntilUnused<const CertificateCategory> category;
  return category.get();
}

// The code is rebuilt from its value and category alone, which drops any attached location but
// keeps comparisons with other codes intact.
void throw_network_error(boost::system::error_code code, const std::string& what) {
  // Without the source location the socket layer attached: a user reads this text in a
  // result, and the file and function inside the library say nothing to them.
  throw boost::system::system_error(boost::system::error_code(code.value(), code.category()), what);
}

}  // namespace velorium::nimbrova
