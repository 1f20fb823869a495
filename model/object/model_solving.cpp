// Local solving and IIS computation through the core object's engine, and the remote
// operations through the calculation client.
#include <exception>
#include <memory>
#include <vector>

#include "cloud/run/client_log.hpp"
#include "cloud/run/nimbrova_client.hpp"
#include "cloud/service/service_requests.hpp"
#include "cloud/upload/remote_request_preparation.hpp"
#include "core/base/kernel.hpp"
#include "core/store/model_builder.hpp"
#include "core/text/message_catalogue.hpp"
#include "core/text/text_utils.hpp"
#include "formats/front/model_file_format.hpp"
#include "model/object/model_impl.hpp"
#include "model/results/compute_iis_result_local.hpp"
#include "model/results/solve_result_local.hpp"
#include "model/results/solve_result_remote.hpp"

namespace velorium::cpp_impl {

namespace {

// These are catalogue message numbers, used when the engine or the service gives no reason text of
// its own.
constexpr int kPipelineNotCreated = 395;
constexpr int kSolveFailed = 400;
constexpr int kIisFailed = 401;
constexpr int kRemoteLogFailed = 399;

}  // namespace

nimbrova::RemoteSolveModel ModelImpl::remote_solve_model() noexcept {
  // The writer callback writes the model file named by the target, picks the format from its
  // extension and writes the caller's name mapping file alongside it.
  auto write = [this](TextTarget& model_file, const std::string& name_mapping_file) {
    write_model_file(model_file.name().c_str(), kModelFileByExtension, name_mapping_file.c_str(), &model_file);
  };
  return {*this, *builder, remote_params, start_values, write};
}

std::unique_ptr<SolvePipeline> ModelImpl::create_solve_pipeline(const VeloriumOptions& run_options,
                                                                std::vector<std::int32_t>& variable_map,
                                                                std::vector<std::int32_t>& row_map) noexcept {
  // A local pipeline needs a kernel; without one the kernel error is set and nothing is built.
  const Kernel* kernel = current_kernel();
  if (!kernel) {
    SetError(kKernelInitErrorText, -1);
    return nullptr;
  }
  clear_error();
  std::unique_ptr<SolvePipeline> pipeline;
  try {
    pipeline = kernel->create_pipeline(run_options);
  } catch (const std::exception& e) {
    // An empty what() text falls back to catalogue message 395, so the error text is never blank.
    SetError(*e.what() ? e.what() : get_message(kPipelineNotCreated), -1);
    return nullptr;
  } catch (...) {
    SetError(get_message(kPipelineNotCreated), -1);
    return nullptr;
  }
  if (!pipeline) {
    SetError(get_message(kPipelineNotCreated), -1);
    return nullptr;
  }
  try {
    // The engine string is handed over before the model, and the model before the start values, so
    // the pipeline is fully set up before Run.
    pipeline->SetEngineString(engine_string);
    std::shared_ptr<Model> flat;
    // build_model fills the caller's index maps; when both stay empty, the result later treats the
    // engine's order as the builder's own.
    builder->build_model(flat, variable_map, row_map, &run_options.log_options);
    pipeline->SetModel(*flat);
    // The local reference to the flat model is released as soon as the pipeline has been given it.
    flat.reset();
    // Start values are used by one run only: they are passed and then cleared. The pending flag
    // makes a run pass even an empty set, which happens after AddMipStartValueByName was given a
    // null name.
    if (start_values_pending || !start_values.empty()) {
      pipeline->SetMipStart(start_values);
      start_values.clear();
      start_values_pending = false;
    }
  } catch (...) {
    store_current_exception();
    return nullptr;
  }
  return pipeline;
}

template <class Result, class MakeResult>
Result* ModelImpl::run_local(const VeloriumOptions& run_options, int run_failure_message,
                             MakeResult&& make_result) noexcept {
  // The maps live only for this call; make_result gets them by reference and must take from them
  // whatever it keeps.
  std::vector<std::int32_t> variable_map;
  std::vector<std::int32_t> row_map;
  std::unique_ptr<SolvePipeline> pipeline = create_solve_pipeline(run_options, variable_map, row_map);
  if (!pipeline) return nullptr;
  try {
    if (!pipeline->Run()) {
      const std::string reason = pipeline->GetRunError();
      // When the pipeline gives no reason, the caller's message is used instead: 400 for a solve
      // and 401 for an IIS.
      SetError(reason.empty() ? get_message(run_failure_message) : reason.c_str(), -1);
      return nullptr;
    }
    return make_result(std::move(pipeline), variable_map, row_map);
  } catch (...) {
    store_current_exception();
    return nullptr;
  }
}

ISolveResult* ModelImpl::Solve() {
  const Operation operation(*this);
  if (operation.refused()) return nullptr;
  const ModelUseFlag::Changing change(use_.get());
  return run_local<ISolveResult>(options, kSolveFailed, [this](std::unique_ptr<SolvePipeline> pipeline,
                                                               const std::vector<std::int32_t>& variable_map,
                                                               const std::vector<std::int32_t>& row_map) {
    // The result shares the builder, which it later uses to turn names into positions for the
    // value arrays.
    return new SolveResultLocal(builder, std::move(pipeline), variable_map, row_map);
  });
}

IComputeIisResult* ModelImpl::ComputeIis() {
  const Operation operation(*this);
  if (operation.refused()) return nullptr;
  const ModelUseFlag::Changing change(use_.get());
  std::unique_ptr<VeloriumOptions> iis_options;
  try {
    // A copy, so that the model's own options keep "solve".
    iis_options = std::make_unique<VeloriumOptions>(options);
    iis_options->called_method = "compute_iis";
  } catch (...) {
    // Any earlier error is cleared first, so only the failure of the copy is reported.
    clear_error();
    store_current_exception();
    return nullptr;
  }
  return run_local<IComputeIisResult>(*iis_options, kIisFailed,
                                      [](std::unique_ptr<SolvePipeline> pipeline, const std::vector<std::int32_t>&,
                                         const std::vector<std::int32_t>&) {
                                        // An IIS result needs no index maps; it reads only the
                                        // pipeline's figures and the set.
                                        return new ComputeIisResultLocal(std::move(pipeline));
                                      });
}

ISolveResult* ModelImpl::SolveRemote(const char* name_mapping_file) {
  const Operation operation(*this);
  if (operation.refused()) return nullptr;
  const ModelUseFlag::Changing change(use_.get());
  clear_error();
  // The remote path also requires a kernel, even though the engine runs elsewhere.
  if (!current_kernel()) {
    SetError(kKernelInitErrorText, -1);
    return nullptr;
  }
  try {
    nimbrova::RemoteRequest request =
        nimbrova::prepare_remote_request(remote_solve_model(), name_mapping_file ? name_mapping_file : "",
                                         /*handle_interrupts=*/true);
    if (!request.client) return nullptr;  // the model file was not written: nothing is sent
    nimbrova::RemoteCalculationResult calculation = request.client->solve();
    // The calculation id is recorded only after solve returns, so a solve that throws leaves the
    // previous id in place.
    last_calc_uid = request.client->get_calc_uid();
    return new SolveResultRemote(builder, std::move(calculation), request.written_to_model, request.written_row_names);
  } catch (...) {
    store_current_exception();
    return nullptr;
  }
}

void ModelImpl::SolveRemoteAsync(const char* name_mapping_file) {
  const Operation operation(*this);
  if (operation.refused()) return;
  const ModelUseFlag::Changing change(use_.get());
  clear_error();
  if (!current_kernel()) {
    SetError(kKernelInitErrorText, -1);
    return;
  }
  try {
    // The caller's map is written as for a synchronous solve: a result fetched later with it
    // finds every member the writer renamed.
    nimbrova::RemoteRequest request =
        nimbrova::prepare_remote_request(remote_solve_model(), name_mapping_file ? name_mapping_file : "",
                                         /*handle_interrupts=*/true);
    if (!request.client) return;
    // No result object is made for an asynchronous solve; the stored id is what a later
    // CreateSolveResult or GetRemoteSolveLog call would use.
    request.client->solve_async();
    last_calc_uid = request.client->get_calc_uid();
  } catch (...) {
    store_current_exception();
  }
}

const char* ModelImpl::GetRemoteSolveLog(const char* calc_uid) {
  const Operation operation(*this);
  if (operation.refused()) return nullptr;
  clear_error();
  // The length is reset first, so a failed fetch reports 0 together with a null log.
  remote_log_length = 0;
  try {
    // A fresh client is built from remote_params alone, independent of any earlier request.
    nimbrova::Client client(nullptr, remote_params, nullptr);
    remote_log = client.get_log(calc_uid ? calc_uid : "");
    remote_log_length = remote_log.size();
    // The text stays in the remote_log member, so the returned pointer is valid until the next
    // fetch replaces it.
    return remote_log.c_str();
  } catch (const std::exception& e) {
    // The reason may quote what a reply held (an address, a host name): shown as a solve's is.
    SetError(formatString(get_message(kRemoteLogFailed), nimbrova::one_line_service_text(e.what()).c_str()).c_str(), -1);
    return nullptr;
  }
}

std::uint64_t ModelImpl::GetRemoteSolveLogLength() {
  // This is the length of the last fetched log, and 0 after a failed fetch.
  return guarded<std::uint64_t>(0, [this] { return remote_log_length; });
}

}  // namespace velorium::cpp_impl
