// A reply whose status the request does not take (not 2xx, nor a 302 it allows to be followed).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace velorium::nimbrova {

class HttpStatusError : public std::runtime_error {
 public:
  // "invalid_api_key" for 401 and 403, "Http result : N" for every other status.
  // `retry_after`: the reply's "Retry-After" field as it came (empty when absent); `reason`:
  // the reason phrase of its status line, as it came.
  HttpStatusError(unsigned status, std::string retry_after, std::string reason = {})
      : std::runtime_error(status == 401 || status == 403 ? std::string("invalid_api_key") : status_text(status)),
        status_(status),
        retry_after_(std::move(retry_after)),
        reason_(std::move(reason)) {}

  unsigned status() const noexcept { return status_; }
  const std::string& retry_after() const noexcept { return retry_after_; }
  const std::string& reason() const noexcept { return reason_; }
  // "Http result : N" for every status, 401 and 403 included: what a refusal of a request that
  // did not depend on the key says.
  static std::string status_text(unsigned status) { return "Http result : " + std::to_string(status); }

 private:
  unsigned status_;
  std::string retry_after_;
  std::string reason_;
};

}  // namespace velorium::nimbrova
