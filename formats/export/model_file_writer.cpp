/*
 * Runs the write sequence that the LP and MPS writers share. The subclass chooses the content,
 * checks the copy and prints the file. This code opens and finishes the target and logs either
 * failure under the target's name.
 */
#include "formats/export/model_file_writer.hpp"

#include "formats/common/file_failures.hpp"
#include "formats/export/rename_report.hpp"

namespace velorium {

bool openModelFile(TextOutput& out, const VeloriumLogOptions& log, TextTarget& target) {
  if (out.open(target)) return true;
  logUnopenedFile(log, target.name(), out.error());
  return false;
}

bool finishModelFile(TextOutput& out, const VeloriumLogOptions& log, const TextTarget& target) {
  if (out.finish()) return true;
  logUnwrittenFile(log, target.name(), out.error());
  return false;
}

VeloriumStatus ModelFileWriter::writeModelToFile(const VeloriumLogOptions& log, TextTarget& target,
                                                 const Model& model) {
  // The copy first: a model that no file can carry fails before the target is touched.
  ExportModel copy = buildExportModel(model, exportContent());
  checkCopy(copy);
  TextOutput out;
  if (!openModelFile(out, log, target)) return kVeloriumStatusError;
  writeFile(out, copy);
  if (!finishModelFile(out, log, target)) return kVeloriumStatusError;
  // Reached only after a successful finish, so a write that failed logs no renamed names.
  reportRenamedNames(copy, log);
  return kVeloriumStatusOk;
}

}  // namespace velorium
