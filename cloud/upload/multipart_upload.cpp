/*
 * Builds the multipart body into a file once, then posts it with retries. upload_file puts one
 * file into a MultipartForm. build_multipart_body writes the fields, then for each file a part
 * header followed by one of three things: a gzip member made earlier, a member compressed here, or
 * the raw bytes. post_multipart streams that file as a POST body. A single running count is shared
 * by every reader and member copy of one body, so the preparing reporter sees one total across
 * files.
 */
#include "cloud/upload/multipart_upload.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include <boost/system/system_error.hpp>

#include "cloud/https/http_status_error.hpp"
#include "cloud/https/https_exchange.hpp"
#include "cloud/run/client_clock.hpp"
#include "cloud/service/calculation_state.hpp"
#include "cloud/service/service_requests.hpp"
#include "cloud/upload/block_gzip.hpp"
#include "cloud/upload/output_file.hpp"
#include "core/text/message_catalogue.hpp"

namespace velorium::nimbrova {

namespace {

// Bytes per read: this is the size of the shared copy buffer and the cap on any single read, so a
// buffer of this size is never overrun.
constexpr std::size_t kSourceBlock = 65536;
constexpr int kUploadAttempts = 3;
// The delay grows with the attempt number: a first failure waits 300 ms, a second 600 ms, and the
// third is rethrown.
constexpr std::chrono::milliseconds kUploadRetryStep{300};
constexpr int kErrorOpeningFile = 366;
constexpr int kUnableToOpenFile = 388;

[[noreturn]] void file_failure(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Reads a source file in blocks, counting the bytes for the preparing reporter.
class SourceReader {
 public:
  // count is a reference kept for the reader's life, so several readers of one body add to a
  // single total.
  SourceReader(const TemporaryFile& file, std::uint64_t& count, IProgressReporter* reporter)
      : path_(file.path()), fd_(file.open_for_reading()), count_(count), reporter_(reporter) {
    if (fd_.get() < 0) throw std::runtime_error(get_message(kErrorOpeningFile) + path_);
  }
  // The next block of at most `capacity` bytes (and at most kSourceBlock); empty at the end
  // of the file.
  std::size_t read(char* buffer, std::size_t capacity = kSourceBlock) {
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer, std::min(capacity, kSourceBlock));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) file_failure("cannot read", path_);
      // At the end of the file got is 0, so the count stays and the reporter is not called.
      count_ += static_cast<std::uint64_t>(got);
      if (got > 0 && reporter_) reporter_->SetProgress(count_);
      return static_cast<std::size_t>(got);
    }
  }

 private:
  std::string path_;
  Descriptor fd_;
  std::uint64_t& count_;
  IProgressReporter* reporter_;
};

void write_file_part_header(OutputFile& body, const std::string& part_name) {
  body.write(std::string("--") + kMultipartBoundary + "\r\n" +
             "Content-Disposition: form-data; name=\"file\"; filename=\"" + part_name + "\"\r\n\r\n");
}

void write_raw_file_part(OutputFile& body, SourceReader& source, std::vector<char>& buffer) {
  while (const std::size_t got = source.read(buffer.data())) body.write(buffer.data(), got);
}

// The gzip member made while the file was written, copied as it is; false when there is none.
// The preparing reporter counts the file's own bytes, as if they had been compressed here.
bool copy_gzip_member(OutputFile& body, const MultipartFileEntry& entry, std::uint64_t& count,
                      IProgressReporter* reporter, std::vector<char>& buffer) {
  // When there is no member, or its size cannot be read, the caller falls back to compressing the
  // file itself.
  if (!entry.gzip_member || !entry.gzip_member->size()) return false;
  std::uint64_t copied = 0;
  // The member's own bytes go to a throwaway count with no reporter, so progress reflects the
  // uncompressed file's size, not the smaller member's.
  SourceReader member(*entry.gzip_member, copied, nullptr);
  write_raw_file_part(body, member, buffer);
  count += get_file_size(*entry.file);
  if (reporter) reporter->SetProgress(count);
  return true;
}

// One gzip member, compressed in blocks on the machine's processors.
void write_gzip_file_part(OutputFile& body, SourceReader& source) {
  // write_gzip_member pulls input through source.read, which also advances the preparing progress,
  // and pushes compressed output straight into the body.
  write_gzip_member([&source](char* buffer, std::size_t capacity) { return source.read(buffer, capacity); },
                    [&body](const unsigned char* data, std::size_t size) { body.write(data, size); },
                    gzip_workers_for_this_machine());
}

// The folder of a file's path; "." for a bare name.
std::string parent_folder(const std::string& path) {
  // Only '/' separates here: "out/m.mps" gives "out", "/m.mps" gives "/", and "m.mps" gives ".".
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string last_path_component(const std::string& path) {
  // Both slash kinds separate here: "a\b/m.lp" gives "m.lp", and a name with no slash comes back
  // whole.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string safe_part_name(std::string name) {
  // Everything from the first NUL byte on is dropped. Bytes from 0x80 up are kept, so UTF-8 names
  // pass; a"b followed by a tab and c becomes a_b_c.
  name = name.substr(0, name.find('\0'));
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') c = '_';
  }
  return name;
}

std::uint64_t get_file_size(const TemporaryFile& file) {
  const std::optional<std::uint64_t> size = file.size();
  if (!size) throw std::runtime_error(get_message(kUnableToOpenFile) + file.path());
  return *size;
}

void build_multipart_body(MultipartForm& form) {
  // A form whose body already exists is left as it is, so every attempt streams the same bytes and
  // the sources are read only once.
  if (form.body_file) return;
  if (form.preparing_reporter) form.preparing_reporter->Start();
  form.body_file.reset();
  PrivateFolder* folder = form.folder;
  // Without a caller's folder, the form makes its own beside the first file, or in the system's
  // temporary folder when there are no files.
  if (!folder) {
    const std::string beside = form.files.empty() ? std::string() : parent_folder(form.files.front().file->path());
    form.body_folder = std::make_unique<PrivateFolder>(beside, "velorium-upload-");
    folder = form.body_folder.get();
  }
  form.body_file = folder->file("mltprt", "tmp", true);
  OutputFile body(*form.body_file, "the upload body");
  for (const auto& [name, value] : form.fields) {
    body.write(std::string("--") + kMultipartBoundary + "\r\n" + "Content-Disposition: form-data; name=\"" + name +
               "\"\r\n\r\n" + value + "\r\n");
  }
  std::vector<char> buffer(kSourceBlock);
  std::uint64_t count = 0;
  for (MultipartFileEntry& entry : form.files) {
    // For a gzip part the suffix is added before sanitizing: a file "out/m.mps" with no part name
    // becomes "m.mps.gz".
    std::string part_name = entry.part_name.empty() ? last_path_component(entry.file->path()) : entry.part_name;
    if (entry.gzip) part_name += ".gz";
    write_file_part_header(body, safe_part_name(part_name));
    // The source file is opened only when no earlier member could be copied.
    if (entry.gzip && copy_gzip_member(body, entry, count, form.preparing_reporter, buffer)) continue;
    SourceReader source(*entry.file, count, form.preparing_reporter);
    if (entry.gzip) {
      write_gzip_file_part(body, source);
    } else {
      write_raw_file_part(body, source, buffer);
    }
  }
  body.write(std::string("\r\n\r\n--") + kMultipartBoundary + "\r\n");
  body.finish();
}

CloudReply post_multipart(CloudFileRequest& request, MultipartForm& form, const std::string& address,
                          IProgressReporter* uploading) {
  if (!form.body_file) build_multipart_body(form);
  request.set_field("Accept", "*/*");
  // Opened through the folder's descriptor, as it was written.
  boost::beast::file body;
  const int fd = form.body_file->open_for_reading();
  if (fd < 0) {
    const int error = errno;
    throw boost::system::system_error(error, boost::system::system_category(), "opening the upload body");
  }
  // The beast file takes the descriptor as its own handle; reset then moves that file into the
  // request body.
  body.native_handle(fd);
  boost::system::error_code ec;
  request.message.body().reset(std::move(body), ec);
  if (ec) throw boost::system::system_error(ec, "opening the upload body");
  request.set_field("Content-Type", std::string("multipart/form-data; boundary=") + kMultipartBoundary);
  request.message.method(http::verb::post);
  return send_request(request, address, request.proxy, uploading);
}

void upload_file(const CalculationInfo& calculation, std::unique_ptr<TemporaryFile> file, bool gzip,
                 IProgressReporter* preparing, IProgressReporter* uploading,
                 std::unique_ptr<TemporaryFile> gzip_member, PrivateFolder* folder) {
  MultipartForm form;
  form.folder = folder;
  form.fields.assign(calculation.upload_fields.begin(), calculation.upload_fields.end());
  form.files.push_back({std::move(file), std::string(), gzip, std::move(gzip_member)});
  form.preparing_reporter = preparing;
  build_multipart_body(form);
  // The total is the whole body's size, headers and fields included, since the whole body is what
  // gets sent.
  if (uploading) uploading->SetTotal(get_file_size(*form.body_file));
  for (int attempt = 1;; ++attempt) {
    try {
      if (uploading) uploading->Start();
      CloudFileRequest request(get_http_proxy(), calculation_request_timeout());
      // The reply is a short one, bounded as the other short replies are: the upload itself is
      // bounded by its inactivity only, so that a large model may take its time.
      request.reply_body_limit = kShortReplyLimit;
      request.reply_deadline = request.timeout;
      post_multipart(request, form, calculation.upload_url, uploading);
      return;
    } catch (const std::exception& failure) {
      // A 4xx other than a timeout (408) or a request to come back (429) is the storage's
      // answer to this body (too large, not accepted): sending it again brings it again.
      const auto* refusal = dynamic_cast<const HttpStatusError*>(&failure);
      // Failures that are not HTTP statuses, such as network errors, get 0 and are retried.
      const unsigned status = refusal ? refusal->status() : 0;
      // For example, 413 fails at once as RequestRefused, while 408, 429, 5xx or 0 fall through to
      // another attempt.
      if (status >= 400 && status <= 499 && status != 408 && status != 429) {
        throw RequestRefused("the upload was refused: " + refusal_text(*refusal, calculation.upload_url) +
                             "; the calculation " + calculation.calc_uid +
                             " created for it stays at the service, awaiting its upload");
      }
      if (attempt >= kUploadAttempts) throw;
      client_clock().sleep_for(attempt * kUploadRetryStep);
    }
  }
}

}  // namespace velorium::nimbrova
