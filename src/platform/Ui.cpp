/*
 * Routes messages, confirmations and file dialogs to the application's callback when one is
 * installed, and otherwise to the per-system default. ShowOnStderr is the stderr form: it prints
 * the text and answers Cancel to a confirmation unless ZYRAK_CONFIRM is exactly "ok".
 */
#include "platform/Ui.h"

#include "platform/UiDefault.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zyrak {

int32_t ShowOnStderr(const std::string& t, const std::string& c, int32_t kind) {
  // The caption is left out when it is empty or the default "ZYRAKUSB", so such a line reads just
  // "zyrakusb: text".
  std::fprintf(stderr, "zyrakusb: %s%s%s\n", c == "ZYRAKUSB" || c.empty() ? "" : c.c_str(),
               c == "ZYRAKUSB" || c.empty() ? "" : ": ", t.c_str());
  // Kind 0 is a plain message, whose only answer is OK.
  if (kind == 0) return Ui::kOk;
  // Changing an instrument's identity is never done silently: without a
  // handler the answer is Cancel unless the user said otherwise.
  const char* confirm = std::getenv("ZYRAK_CONFIRM");
  const bool ok = confirm != nullptr && std::strcmp(confirm, "ok") == 0;
  std::fprintf(stderr, "zyrakusb: answered %s%s\n", ok ? "OK" : "Cancel",
               ok ? " (ZYRAK_CONFIRM=ok)" : " (set ZYRAK_CONFIRM=ok to accept)");
  return ok ? Ui::kOk : Ui::kCancel;
}

int32_t Ui::Show(std::string_view text, std::string_view caption, int32_t kind) {
  // Copied into std::string so c_str() hands the C callback null-terminated text.
  const std::string t(text), c(caption);
  if (messageHandler_ != nullptr) return messageHandler_(messageUser_, t.c_str(), c.c_str(), kind);
  return DefaultShow(t, c, kind);
}

void Ui::Message(std::string_view text, std::string_view caption) { Show(text, caption, 0); }

bool Ui::Confirm(std::string_view text, std::string_view caption) { return Show(text, caption, 1) == kOk; }

std::optional<std::string> Ui::FileDialog(bool save, std::string_view filter, std::string_view defaultExt) {
  const std::string f(filter), e(defaultExt);
  if (dialogHandler_ == nullptr) return DefaultFileDialog(save, f, e);
  // A zero-filled 4096-byte buffer for the callback to write the chosen path into.
  std::vector<char> path(4096, '\0');
  const int32_t r = dialogHandler_(dialogUser_, save ? 1 : 0, f.c_str(), e.c_str(), path.data(),
                                   static_cast<int32_t>(path.size()));
  // Only 1 means a path was chosen; any other return value counts as Cancel.
  if (r != 1) return std::nullopt;
  path.back() = '\0';  // never trust the callback to terminate it
  std::string chosen(path.data());
  // An empty path is treated as Cancel too.
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

}  // namespace zyrak
