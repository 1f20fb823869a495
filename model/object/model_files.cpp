// Reading and writing model files, and start values from a solution file.
#include <cmath>
#include <memory>
#include <string>

#include "core/base/catalogue_error.hpp"
#include "core/base/kernel.hpp"
#include "core/base/number_checks.hpp"
#include "core/store/model_builder.hpp"
#include "core/text/message_catalogue.hpp"
#include "formats/common/file_failures.hpp"
#include "formats/common/text_source.hpp"
#include "formats/front/model_file_format.hpp"
#include "formats/solution/solution_reader.hpp"
#include "model/object/model_file_exchange.hpp"
#include "model/object/model_impl.hpp"

namespace velorium::cpp_impl {

namespace {

struct ReleaseFront {
  void operator()(IModelImportExport* front) const noexcept { front->Release(); }
};
using FrontPtr = std::unique_ptr<IModelImportExport, ReleaseFront>;

// The import/export object of the core object; null with the reason stored in `model`.
template <class Model>
FrontPtr get_import_export(Model& model) noexcept {
  const Kernel* kernel = current_kernel();
  if (!kernel) {
    model.SetError(kKernelInitErrorText, -1);
    return nullptr;
  }
  FrontPtr front(kernel->create_model_import_export());
  if (!front) model.SetError(get_message(393), -1);
  return front;
}

}  // namespace

void ModelImpl::read_model_file(const char* file_name, std::uint8_t mode) noexcept {
  const Operation operation(*this);
  if (operation.refused()) return;
  clear_error();
  FrontPtr front = get_import_export(*this);
  if (!front) return;
  guarded([&] {
    const ModelUseFlag::Changing change(use_.get());
    auto fresh = new_store();
    load_model(*fresh, *front, file_name, mode, &options.log_options);
    builder->remove_all();
    builder = std::move(fresh);
  });
}

void ModelImpl::write_model_file(const char* file_name, std::uint8_t mode, const char* name_mapping_file,
                                 TextTarget* model_file) noexcept {
  guarded([&] {
    // The writers need no import/export object; a model file is written only while the core
    // object exists, as it is read.
    require_kernel();
    const ModelUseFlag::Changing change(use_.get());
    const std::string map = name_mapping_file ? name_mapping_file : "";
    if (model_file != nullptr) {
      write_model(*builder, *model_file, mode, map, &options.log_options);
    } else {
      write_model(*builder, file_name, mode, map, &options.log_options);
    }
  });
}

void ModelImpl::Read(const char* file_name) { read_model_file(file_name, kModelFileByExtension); }

void ModelImpl::ReadMps(const char* file_name) { read_model_file(file_name, kModelFileMps); }

void ModelImpl::ReadLp(const char* file_name) { read_model_file(file_name, kModelFileLp); }

void ModelImpl::Write(const char* file_name, const char* name_mapping_file) {
  write_model_file(file_name, kModelFileByExtension, name_mapping_file);
}

void ModelImpl::WriteMps(const char* file_name, const char* name_mapping_file) {
  write_model_file(file_name, kModelFileMps, name_mapping_file);
}

void ModelImpl::WriteLp(const char* file_name, const char* name_mapping_file) {
  write_model_file(file_name, kModelFileLp, name_mapping_file);
}

void ModelImpl::AddMipStartValues(const char* sol_file) {
  guarded([&] {
    start_values_pending = true;
    SolutionData solution;
    if (!sol_file) throw_catalogue_error(117, "null");
    // A file that does not open is named by its path alone.
    const TextSource source = TextSource::openFile(sol_file);
    std::string reason;
    if (!source.isOpen() || !readSolutionFile(solution, source, &reason)) {
      throw velorium_exception(-1, fileFailureText(117, sol_file, reason).c_str());
    }
    // An entry that is no start value is refused; the others are taken all the same.
    bool refused = false;
    for (const auto& [name, value] : solution.values) {
      if (std::isfinite(value)) {
        start_values[name] = value;
      } else {
        refused = true;
      }
    }
    if (refused) throw_non_finite_value();
  });
}

}  // namespace velorium::cpp_impl
