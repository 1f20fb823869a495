#include "cloud/upload/remote_request_preparation.hpp"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "cloud/run/client_log.hpp"
#include "cloud/run/remote_operation_lock.hpp"
#include "cloud/upload/block_gzip.hpp"
#include "cloud/upload/gzip_while_writing.hpp"
#include "cloud/upload/temporary_file_target.hpp"
#include "core/names/names_holder.hpp"
#include "core/store/model_builder.hpp"
#include "core/text/message_catalogue.hpp"
#include "core/text/quoted_text.hpp"
#include "core/text/text_utils.hpp"
#include "formats/common/text_source.hpp"
#include "formats/export/export_model.hpp"
#include "formats/export/legal_names.hpp"
#include "formats/namemap/generated_names.hpp"
#include "formats/solution/solution_writer.hpp"

namespace velorium::nimbrova {

namespace {

constexpr double kUnlimitedTime = 1000000.0;
constexpr int kWarning = 71;
constexpr int kVariableMissing = 136;

// The name map the model's writer has just written; empty when it wrote none (it writes no
// file for a model without members to rename) or the file cannot be opened.
NameMap read_written_name_map(const std::string& path, int direction) {
  const TextSource source = TextSource::openFile(path);
  return source.isOpen() ? readNameMap(source, direction) : NameMap();
}

// A text option of the model; empty when it cannot be read (the model's error information
// then says why).
std::string text_option(IModel& model, const char* name) {
  const char* value = model.GetStringParam(name);
  return value ? value : "";
}

// The flat model of `model`'s store, as its writers write it, with the store-to-flat index
// table of the variables (empty: the same indices) and, only when the writer changed names,
// the export copy that tells the written names.
struct WrittenNames {
  std::shared_ptr<Model> flat;
  std::vector<std::int32_t> variable_map;
  std::vector<std::int32_t> row_map;
  std::unique_ptr<ExportModel> copy;
};

// True when every column and every row is written under its own name: all legal, none twice
// within its kind. Member names are interned with find_or_add_name, so equal texts share one
// id and a repeat shows in a table of seen ids, with no hashing of texts; far cheaper than
// the export copy that would otherwise tell.
bool written_unchanged(const Model& flat) {
  const VeloriumNamesHolder& pool = names_pool();
  std::vector<bool> seen;
  const auto all_kept = [&pool, &seen](std::size_t count, auto name_id_at) {
    seen.assign(pool.size(), false);
    for (std::size_t i = 0; i < count; ++i) {
      const std::int32_t id = name_id_at(i);
      const std::string_view name = pool.name_view(id);
      if (!name.data() || !isLegalName(name) || seen[static_cast<std::size_t>(id)]) return false;
      seen[static_cast<std::size_t>(id)] = true;
    }
    return true;
  };
  return all_kept(flat.variables.size(), [&flat](std::size_t i) { return flat.variables[i].name_id; }) &&
         all_kept(flat.rows.size(), [&flat](std::size_t i) { return flat.rows[i].expression.name_id; });
}

WrittenNames written_names(cpp_impl::ModelBuilder& store) {
  WrittenNames names;
  store.build_model(names.flat, names.variable_map, names.row_map);
  if (!written_unchanged(*names.flat)) {
    names.copy = std::make_unique<ExportModel>(buildExportModel(*names.flat, ExportContent::names_only));
  }
  return names;
}

template <class Records>
void add_renamed(const Records& records, NameMap& written_to_model) {
  for (const auto& [model_name, written] : collectRenamedNames(records)) {
    written_to_model.emplace(std::string(written), std::string(model_name));
  }
}

// The bytes of the names of the live members of `table`.
template <class Table>
std::uint64_t name_bytes(const Table& table) {
  const VeloriumNamesHolder& pool = names_pool();
  std::uint64_t bytes = 0;
  table.for_each_live_in_store_order([&](std::int32_t index) { bytes += pool.name_view(table.name_id_at(index)).size(); });
  return bytes;
}

// Whether two live rows of `store` bear one name.
bool rows_share_a_name(const cpp_impl::ModelBuilder& store) {
  const VeloriumNamesHolder& pool = names_pool();
  std::vector<bool> seen(pool.size(), false);
  bool shared = false;
  store.row_table.for_each_live_in_store_order([&](std::int32_t index) {
    const std::int32_t id = store.row_table.name_id_at(index);
    if (id < 0 || static_cast<std::size_t>(id) >= seen.size()) return;
    shared = shared || seen[static_cast<std::size_t>(id)];
    seen[static_cast<std::size_t>(id)] = true;
  });
  return shared;
}

// The name each live row of `store` was written under, in store order: `written_name` of its
// flat index, or empty for a row the flat model leaves out. `row_map` gives a store index's
// flat index (empty: the same).
template <class WrittenName>
std::vector<std::string> written_row_names(const cpp_impl::ModelBuilder& store, const std::vector<std::int32_t>& row_map,
                                           WrittenName&& written_name) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(store.row_count()));
  store.row_table.for_each_live_in_store_order([&](std::int32_t index) {
    const std::int32_t flat = row_map.empty() ? index : row_map[static_cast<std::size_t>(index)];
    if (flat < 0) {
      names.emplace_back();
    } else {
      names.emplace_back(written_name(static_cast<std::size_t>(flat)));
    }
  });
  return names;
}

// What the result text of the written model can hold: its members, the bytes of their own
// names and, for a member written under another name, of that name too (counted as a column's,
// which the result holds twice: the bound stays above what any honest result needs).
ResultShape result_shape(const cpp_impl::ModelBuilder& store, const NameMap& written_to_model) {
  ResultShape shape;
  shape.columns = static_cast<std::uint64_t>(store.variable_count());
  shape.rows = static_cast<std::uint64_t>(store.row_count());
  shape.column_name_bytes = name_bytes(store.column_table);
  shape.row_name_bytes = name_bytes(store.row_table);
  for (const auto& renamed : written_to_model) shape.column_name_bytes += renamed.first.size();
  return shape;
}

}  // namespace

void fill_remote_parameters(IModel& model, RemoteParameters& parameters) {
  const std::string solver = text_option(model, "remote_solver_type");
  parameters.string_params["solver"] = solver == "auto" ? "best" : solver;
  parameters.string_params["presolve"] = text_option(model, "presolve");
  parameters.int_params["remote_timeout"] = model.GetIntParam("remote_timeout");
  std::string proxy = text_option(model, "http_proxy");
  if (proxy.empty()) {
    if (const char* from_environment = std::getenv("VELORIUM_HTTP_PROXY")) proxy = from_environment;
  }
  if (!proxy.empty()) parameters.string_params["http_proxy"] = proxy;
  parameters.string_params["problem_type"] = model.GetObjectiveSense() == objective_sense::maximize ? "max" : "min";
  const double time_limit = model.GetDblParam("time_limit");
  parameters.double_params["time_limit"] = std::isinf(time_limit) ? kUnlimitedTime : time_limit;
  parameters.double_params["gap"] = model.GetDblParam("mip_rel_gap");
  parameters.double_params["abs_gap"] = model.GetDblParam("mip_abs_gap");
  parameters.double_params["primal_feasibility_tolerance"] = model.GetDblParam("primal_feasibility_tolerance");
  parameters.double_params["mip_feasibility_tolerance"] = model.GetDblParam("mip_feasibility_tolerance");
  parameters.bool_params["log_to_console"] = model.GetBoolParam("log_to_console");
  const std::string log_file = text_option(model, "log_file");
  if (!log_file.empty()) parameters.string_params["log_file"] = log_file;
}

std::string remote_model_file_name(const std::string& model_name) {
  if (model_name.empty()) return "temp.mps";
  std::string name = model_name;
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == '"' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  std::string lower = name;
  for (char& c : lower) c = toLowerAscii(c);
  return lower.ends_with(".mps") || lower.ends_with(".lp") ? name : name + ".mps";
}

RemoteRequest prepare_remote_request(const RemoteSolveModel& source, const std::string& name_mapping_file,
                                     bool handle_interrupts) {
  // The operation starts once it holds the process's remote-operation lock: its interrupt
  // handling too, so a solve that waits for another never takes that one's handlers.
  std::unique_lock<std::mutex> operation_lock(remote_operation_mutex());
  IModel& model = source.model;
  auto interrupts = handle_interrupts ? std::make_unique<InterruptCancel>() : nullptr;
  fill_remote_parameters(model, source.parameters);
  auto folder = std::make_unique<PrivateFolder>(text_option(model, "temp_folder_path"), "velorium-remote-");
  const char* model_name = model.GetName();
  const std::string file_name = remote_model_file_name(model_name ? model_name : "");
  std::unique_ptr<TemporaryFile> model_file = folder->file(file_name);
  RemoteRequest request;
  // Compressed as it is written; the rest of the preparation runs beside the last blocks.
  GzipWhileWriting compressing(folder->file(file_name + ".gz"), gzip_workers_for_this_machine());
  {
    TemporaryFileTarget target(*model_file, &compressing);
    source.write(target, name_mapping_file);
  }
  if (model.GetErrorCode() != 0) return request;

  // Where the writer changed names, results must come back under the model's own and start
  // values go out under the written ones.
  cpp_impl::ModelBuilder& store = source.store;
  NameMap model_to_written;
  std::optional<WrittenNames> written;
  if (!name_mapping_file.empty()) {
    request.written_to_model = read_written_name_map(name_mapping_file, kNameMapGeneratedToModel);
    model_to_written = read_written_name_map(name_mapping_file, kNameMapModelToGenerated);
  } else {
    written = written_names(store);
    if (written->copy) {
      add_renamed(written->copy->columns, request.written_to_model);
      add_renamed(written->copy->rows, request.written_to_model);
    }
  }
  // Rows that share a name are told apart by the names they were written under. A writer that
  // keeps every name has found none shared, unless the flat model left out all but one of the
  // rows of a name (an indicator row on a removed variable): the row left out must not take
  // the written one's dual value.
  const bool rows_left_out = written && written->flat->rows.size() < static_cast<std::size_t>(store.row_count());
  if ((!written || written->copy || rows_left_out) && rows_share_a_name(store)) {
    if (written && written->copy) {
      request.written_row_names = written_row_names(store, written->row_map, [&](std::size_t flat) {
        return std::string(written->copy->rows[flat].name);
      });
    } else if (written) {
      const VeloriumNamesHolder& pool = names_pool();
      request.written_row_names = written_row_names(store, written->row_map, [&](std::size_t flat) {
        return std::string(pool.name_view(written->flat->rows[flat].expression.name_id));
      });
    } else {
      // Beside a name map, the generated name of the row's place in the written file.
      std::shared_ptr<Model> flat;
      std::vector<std::int32_t> variable_map;
      std::vector<std::int32_t> row_map;
      store.build_model(flat, variable_map, row_map);
      request.written_row_names = written_row_names(store, row_map, [](std::size_t place) {
        return formatIndexedName(kGeneratedRowPrefix, static_cast<std::uint64_t>(place));
      });
    }
  }

  std::unique_ptr<TemporaryFile> start_file;
  std::vector<std::string> left_out;
  if (!source.start_values.empty()) {
    SolutionData start;
    start.write_zeros = true;
    for (const auto& [name, value] : source.start_values) {
      std::int32_t index = -1;
      try {
        index = store.find_variable_index(name);
      } catch (const velorium_exception&) {
      }
      if (index < 0) {
        left_out.push_back(name);
      } else if (written && !written->copy) {
        start.values[name] = value;  // written under its own name
      } else if (written) {
        const std::size_t flat =
            written->variable_map.empty() ? static_cast<std::size_t>(index)
                                          : static_cast<std::size_t>(written->variable_map[static_cast<std::size_t>(index)]);
        start.values[std::string(written->copy->columns[flat].name)] = value;
      } else if (const auto found = model_to_written.find(name); found != model_to_written.end()) {
        start.values[found->second] = value;
      } else {
        left_out.push_back(name);
      }
    }
    start_file = folder->file("start.sol");
    TemporaryFileTarget target(*start_file);
    if (!writeSolutionFile(start, target)) {
      throw std::runtime_error("cannot write the start values to " + start_file->path());
    }
  }
  std::unique_ptr<TemporaryFile> model_member = compressing.finish(*model_file);
  request.client = std::make_unique<Client>(std::move(model_file), source.parameters, std::move(start_file),
                                            std::move(folder), std::move(model_member), std::move(interrupts),
                                            std::move(operation_lock));
  request.client->expect_result_of(result_shape(store, request.written_to_model));
  for (const std::string& name : left_out) {
    log_line(get_message(kWarning) + formatString(get_message(kVariableMissing), quotedPart(name).c_str()) + "\n");
  }
  return request;
}

}  // namespace velorium::nimbrova
