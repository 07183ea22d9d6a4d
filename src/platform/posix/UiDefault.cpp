#include "platform/UiDefault.h"

// Linux has no modal box to show from a library: texts go to stderr (see
// Ui.h), and a file dialog answers Cancel.
namespace zyrak {

int32_t DefaultShow(const std::string& text, const std::string& caption, int32_t kind) {
  return ShowOnStderr(text, caption, kind);
}

std::optional<std::string> DefaultFileDialog(bool, const std::string&, const std::string&) { return std::nullopt; }

}  // namespace zyrak
