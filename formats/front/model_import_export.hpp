// The one object through which a model file is read into a flat model record or a flat model
// is written to a file: it opens the file to read (logging one that cannot be opened) and
// gives the reader the opened file, and replaces the file written.
#pragma once

#include <cstdint>
#include <memory>

#include "core/log/log_options.hpp"
#include "core/records/model.hpp"
#include "formats/common/text_target.hpp"
#include "velorium/velorium.hpp"

namespace velorium {

// Chooses the format from the mode or the extension, gives each reader and writer a fresh
// default option set unless the caller passes log options (so they log to the console only,
// without time stamps), and keeps the model of the last successful import.
//
// Nothing leaves Import or Export as an exception: a failure that a reader or writer throws
// (out of memory, a model that refers to a missing variable) is logged as an error and gives
// false. A failed import keeps the previous model.
class ModelImportExport final : public IModelImportExport {
 public:
  bool Import(const char* path, std::uint8_t mode, VeloriumLogOptions* log_options) override;
  Model* GetModel() override { return model_.get(); }
  bool Export(const Model* model, const char* path, std::uint8_t mode, VeloriumLogOptions* log_options) override;
  void Release() override { delete this; }

 private:
  bool ImportLp(const char* path, const VeloriumLogOptions& log);
  bool ImportMps(const char* path, const VeloriumLogOptions& log);

  std::shared_ptr<Model> model_;
};

// Writes `model` to `target` in the format that `mode`, or else the extension of the target's
// name, chooses, as Export does (which passes a ReplacedFile of its path); false when no format
// is chosen or the writer failed (logged). The remote upload passes its own target.
bool exportModel(const Model& model, TextTarget& target, std::uint8_t mode, VeloriumLogOptions* log_options);

}  // namespace velorium
