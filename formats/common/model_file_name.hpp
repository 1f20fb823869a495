// What a reader calls the model it read: after the file it came from.
#pragma once

#include <string>

#include "core/records/model.hpp"

namespace velorium {

// Gives `model`, read from `path` (the source's name), that path as its source path and the
// path's file-name part as its name: what follows the last "/" or "\", or, when there is
// neither, what follows a drive letter and its colon ("C:model.lp" gives "model.lp"), so that a
// Windows path names its model alike on every system.
void nameModelAfterFile(Model& model, const std::string& path);

}  // namespace velorium
