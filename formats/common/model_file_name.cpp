/*
 * Records a model's source path and names the model after the path's file-name part, which is cut
 * after the last slash or backslash, or else after a leading drive letter.
 */
#include "formats/common/model_file_name.hpp"

namespace velorium {

namespace {

std::string fileNamePart(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  if (cut != std::string::npos) return path.substr(cut + 1);
  // A first character that is no letter keeps the path whole: "1:x" stays "1:x".
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? path.substr(2) : path;
}

}  // namespace

void nameModelAfterFile(Model& model, const std::string& path) {
  model.source_path = path;
  model.name = fileNamePart(path);
}

}  // namespace velorium
