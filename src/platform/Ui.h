// The people side of the library: message boxes, OK/Cancel confirmations and
// file dialogs. Linux has no modal box to show from a library, so by default
// texts go to stderr with the library's name, confirmations answer Cancel
// (unless ZYRAK_CONFIRM=ok) and file dialogs answer Cancel; on Windows the
// default is the system's message box and file dialog (platform/UiDefault.h).
// Applications and tests install callbacks to show, record or answer them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zyrakusb.h"

namespace zyrak {

class Ui {
 public:
  static constexpr int32_t kOk = 1;
  static constexpr int32_t kCancel = 2;

  // A message with an OK button; blocks until dismissed.
  void Message(std::string_view text, std::string_view caption = "ZYRAKUSB");
  // OK/Cancel; true only when the user chose OK.
  bool Confirm(std::string_view text, std::string_view caption = "ZYRAKUSB");
  // Save (save = true) or open dialog. The chosen path, or nothing on Cancel.
  std::optional<std::string> FileDialog(bool save, std::string_view filter, std::string_view defaultExt);

  void SetMessageHandler(ZyrakMessageHandler handler, void* user) {
    messageHandler_ = handler;
    messageUser_ = user;
  }
  void SetFileDialogHandler(ZyrakFileDialogHandler handler, void* user) {
    dialogHandler_ = handler;
    dialogUser_ = user;
  }

 private:
  int32_t Show(std::string_view text, std::string_view caption, int32_t kind);

  ZyrakMessageHandler messageHandler_ = nullptr;
  void* messageUser_ = nullptr;
  ZyrakFileDialogHandler dialogHandler_ = nullptr;
  void* dialogUser_ = nullptr;
};

}  // namespace zyrak
