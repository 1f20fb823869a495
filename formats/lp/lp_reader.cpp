#include "formats/lp/lp_reader.hpp"

#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "core/log/logger.hpp"
#include "core/names/names_holder.hpp"
#include "formats/common/model_file_name.hpp"
#include "formats/lp/lp_lexer.hpp"
#include "formats/lp/lp_line_reader.hpp"
#include "formats/lp/lp_column_index.hpp"
#include "formats/lp/lp_sections.hpp"
#include "formats/lp/lp_tokens.hpp"
#include "velorium/velorium.hpp"

namespace velorium {

namespace {
constexpr int kMessageErrorReadingFile = 67;
constexpr int kMessageSosNotSupported = 68;
constexpr int kMessageErrorReadingNamedFile = 385;

// Reads a text in one pass: tokens stream from the lexer into the section reader, and
// nothing of the text is kept but the model. A text whose Minimize section follows a
// Maximize section that was read is read a second time from where it started (the file is
// positioned there again), passing over the Maximize section.
std::shared_ptr<Model> readLpText(const TextSource& source) {
  std::FILE* file = source.file();
  const off_t start = file != nullptr ? ::ftello(file) : 0;  // none: the line reader refuses it
  for (bool skipMaximize = false;; skipMaximize = true) {
    if (skipMaximize && (start < 0 || ::fseeko(file, start, SEEK_SET) != 0)) {
      throw LpFileError(LpFileError::kCannotRead);
    }
    // No room reserved up front: a small file costs little, and a large one's arrays grow in
    // huge pages as they are filled.
    auto model = std::make_shared<Model>(Model::NoReservation{});
    LpLineReader lines = LpLineReader::of(source);
    LpLexer lexer(lines);
    LpColumnIndex columns;
    LpTokenStream tokens(lexer, columns);
    if (LpSectionReader(tokens, columns, names_pool(), *model, skipMaximize).readAll()) return model;
  }
}

void logReadError(const VeloriumLogOptions& options, const std::string& detail) {
  logCatalogueMessage(options, kLogLevelError, kMessageErrorReadingNamedFile, detail.c_str());
}
}  // namespace

std::shared_ptr<Model> parseLpFile(const TextSource& source) {
  std::shared_ptr<Model> model = readLpText(source);
  nameModelAfterFile(*model, source.name());
  return model;
}

int readLpModelFile(const VeloriumLogOptions& options, const TextSource& source, std::shared_ptr<Model>& model) {
  const std::string& path = source.name();
  std::shared_ptr<Model> read;
  try {
    read = parseLpFile(source);
  } catch (const LpFileError& error) {
    logReadError(options, path + ": " + error.reason());
    return 1;
  } catch (const LpSyntaxError& error) {
    std::string where = error.line() > 0 ? path + ":" + std::to_string(error.line()) : path;
    logReadError(options, where + ": " + error.reason());
    return 2;
  } catch (const std::bad_alloc&) {
    logReadError(options, path + ": out of memory");
    return 2;
  } catch (const std::exception& error) {
    // Limits of the pool of names or of the per-file tables.
    logReadError(options, path + ": " + error.what());
    return 2;
  }
  if (!read) {
    logCatalogueMessage(options, kLogLevelError, kMessageErrorReadingFile);
    return 2;
  }
  model = std::move(read);
  if (!model->sos_sets.empty()) {
    logCatalogueMessage(options, kLogLevelError, kMessageSosNotSupported);
    return 2;
  }
  return 0;
}

}  // namespace velorium
