/*
 * Routes the reading and writing of model files by format. Import and exportModel choose LP or MPS
 * with chooseModelFileFormat, then run the reader or writer inside runFormatStep, which supplies
 * log options and turns any exception into a logged error and false. Import replaces model_ only
 * when the reader succeeded. Export wraps the path in a ReplacedFile and hands it to exportModel,
 * which other callers use with a target of their own.
 */
#include "formats/front/model_import_export.hpp"

#include <exception>
#include <new>
#include <string>

#include "core/log/logger.hpp"
#include "core/options/velorium_options.hpp"
#include "formats/common/file_replacement.hpp"
#include "formats/common/text_source.hpp"
#include "formats/front/model_file_format.hpp"
#include "formats/lp/lp_reader.hpp"
#include "formats/lp/lp_writer.hpp"
#include "formats/mps/mps_reader.hpp"
#include "formats/mps/mps_writer.hpp"

namespace velorium {

namespace {

// Runs one format step with the caller's log options, or with those of a fresh default option
// set that lives for the call. Whatever the step throws is logged and gives false.
template <class Step>
bool runFormatStep(VeloriumLogOptions* caller_log, const char* path, Step&& step) noexcept {
  // Declared outside the try so that the default log it points at still lives in the catch, where
  // the error is logged through it.
  std::unique_ptr<VeloriumOptions> defaults;
  const VeloriumLogOptions* log = caller_log;
  try {
    if (!log) {
      defaults = std::make_unique<VeloriumOptions>();
      log = &defaults->log_options;
    }
    return step(*log);
  } catch (const std::exception& error) {
    // log is still null only when building the default option set threw (out of memory, say); then
    // there is nowhere to log.
    if (log) {
      // A failure while logging the error is swallowed here, so nothing escapes the noexcept
      // function.
      try {
        logLevelFormat(*log, kLogLevelError, "%s: %s\n", path, error.what());
      } catch (...) {
      }
    }
  } catch (...) {
  }
  return false;
}

}  // namespace

bool ModelImportExport::Import(const char* path, std::uint8_t mode, VeloriumLogOptions* log_options) {
  switch (chooseModelFileFormat(path, mode)) {
    case ModelFileFormat::lp:
      return runFormatStep(log_options, path, [&](const VeloriumLogOptions& log) { return ImportLp(path, log); });
    case ModelFileFormat::mps:
      return runFormatStep(log_options, path, [&](const VeloriumLogOptions& log) { return ImportMps(path, log); });
    case ModelFileFormat::none:
      break;
  }
  return false;
}

bool ModelImportExport::Export(const Model* model, const char* path, std::uint8_t mode,
                               VeloriumLogOptions* log_options) {
  // Returns before any ReplacedFile is made for path when the model is null or no format is
  // chosen.
  if (model == nullptr || chooseModelFileFormat(path, mode) == ModelFileFormat::none) return false;
  ReplacedFile file(path);
  return exportModel(*model, file, mode, log_options);
}

bool exportModel(const Model& model, TextTarget& target, std::uint8_t mode, VeloriumLogOptions* log_options) {
  // path points into the target's name, which stays valid for the call. It chooses the format and
  // prefixes any logged error.
  const char* path = target.name().c_str();
  switch (chooseModelFileFormat(path, mode)) {
    case ModelFileFormat::lp:
      return runFormatStep(log_options, path, [&](const VeloriumLogOptions& log) {
        return LpWriter().writeModelToFile(log, target, model) == kVeloriumStatusOk;
      });
    case ModelFileFormat::mps:
      return runFormatStep(log_options, path, [&](const VeloriumLogOptions& log) {
        return MpsWriter().writeModelToFile(log, target, model) == kVeloriumStatusOk;
      });
    case ModelFileFormat::none:
      break;
  }
  return false;
}

bool ModelImportExport::ImportLp(const char* path, const VeloriumLogOptions& log) {
  TextSource source;
  if (!openReadSource(log, path, source)) return false;
  std::shared_ptr<Model> read;
  // A nonzero status and a null model both count as failure; model_ is assigned only after both
  // checks pass.
  if (readLpModelFile(log, source, read) != 0 || !read) return false;
  model_ = std::move(read);
  return true;
}

bool ModelImportExport::ImportMps(const char* path, const VeloriumLogOptions& log) {
  TextSource source;
  if (!openReadSource(log, path, source)) return false;
  std::shared_ptr<Model> read = readMpsFile(log, source);
  if (!read) return false;
  model_ = std::move(read);
  return true;
}

// Gives null instead of throwing when memory runs out; the object frees itself through Release.
IModelImportExport* create_model_import_export() { return new (std::nothrow) ModelImportExport(); }

}  // namespace velorium
