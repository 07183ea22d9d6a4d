// What the Ui does when the application installed no handler: one
// implementation per system. A desktop system shows its own message boxes
// and file dialogs; where a library has none to show, texts go to stderr.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zyrak {

// kind 0: a message with an OK button (the answer is OK); kind 1: OK/Cancel.
// Returns Ui::kOk or Ui::kCancel.
int32_t DefaultShow(const std::string& text, const std::string& caption, int32_t kind);

// The path chosen in a save (save = true) or open dialog; nothing on Cancel
// or where no dialog can be shown.
std::optional<std::string> DefaultFileDialog(bool save, const std::string& filter, const std::string& defaultExt);

// The stderr form of DefaultShow: every system's default falls back on it.
int32_t ShowOnStderr(const std::string& text, const std::string& caption, int32_t kind);

}  // namespace zyrak
