// The common frame of the LP and MPS writers: build the export copy, open the caller's target,
// print the copy, finish the target, report the renamed names.
#pragma once

#include <string>

#include "core/log/log_options.hpp"
#include "core/records/model.hpp"
#include "formats/common/text_output.hpp"
#include "formats/export/export_model.hpp"

namespace velorium {

// A writer's result: 0 the file was written, -1 it was not.
using VeloriumStatus = int;
inline constexpr VeloriumStatus kVeloriumStatusOk = 0;
inline constexpr VeloriumStatus kVeloriumStatusError = -1;

// The two ends of writing a model file, with their failures logged as errors under the
// target's name: opening `target` (catalogue message 69 when it cannot be created) and
// finishing it (118 when it could not be written whole), each with the system's reason. Each
// gives true on success.
bool openModelFile(TextOutput& out, const VeloriumLogOptions& log, TextTarget& target);
bool finishModelFile(TextOutput& out, const VeloriumLogOptions& log, const TextTarget& target);

class ModelFileWriter {
 public:
  virtual ~ModelFileWriter() = default;

  // Writes `model` to `target` (a ReplacedFile, say, which replaces the file whole) and
  // returns 0. A model that refers to a missing variable, or that this format cannot carry
  // (checkCopy), throws velorium_exception before the target is opened. When the target cannot
  // be created: catalogue message 69 as an error, -1. When it cannot be written whole (a full
  // disk): message 118 as an error, -1, and the target puts nothing in place. The renamed names
  // are logged after the target is finished.
  VeloriumStatus writeModelToFile(const VeloriumLogOptions& log, TextTarget& target, const Model& model);

 protected:
  virtual ExportContent exportContent() const = 0;
  // Throws velorium_exception, with the reason, when the file would not read back as the model.
  virtual void checkCopy(const ExportModel& copy) const { (void)copy; }
  // Prints the whole file.
  virtual void writeFile(TextOutput& out, const ExportModel& copy) = 0;
};

}  // namespace velorium
