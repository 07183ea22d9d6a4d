#include "platform/UiDefault.h"

#include <windows.h>
#include <commdlg.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Ui.h"

// Windows applications expect the library's own message boxes and file
// dialogs. ZYRAK_UI=stderr keeps them off the screen (unattended runs, test
// suites), and where no box can be shown (no desktop) the text goes to stderr
// as it does on Linux.
namespace zyrak {

namespace {

bool QuietUi() {
  const char* ui = std::getenv("ZYRAK_UI");
  return ui != nullptr && std::strcmp(ui, "stderr") == 0;
}

}  // namespace

int32_t DefaultShow(const std::string& text, const std::string& caption, int32_t kind) {
  if (QuietUi()) return ShowOnStderr(text, caption, kind);
  const UINT style = (kind == 0 ? MB_OK | MB_ICONINFORMATION : MB_OKCANCEL | MB_ICONQUESTION) | MB_TASKMODAL;
  const int answer = MessageBoxA(nullptr, text.c_str(), caption.empty() ? "ZYRAKUSB" : caption.c_str(), style);
  if (answer == 0) return ShowOnStderr(text, caption, kind);
  return answer == IDOK ? Ui::kOk : Ui::kCancel;
}

// The filter comes as "Text (*.ext)|*.ext||All (*.*)|*.*||": the dialog
// wants the parts separated by NULs and the list ended by two, and the
// default extension without its dot.
std::optional<std::string> DefaultFileDialog(bool save, const std::string& filter, const std::string& defaultExt) {
  if (QuietUi()) return std::nullopt;
  std::vector<char> filterList;
  for (char c : filter) {
    if (c != '|') filterList.push_back(c);
    else if (!filterList.empty() && filterList.back() != '\0') filterList.push_back('\0');
  }
  if (!filterList.empty() && filterList.back() != '\0') filterList.push_back('\0');
  filterList.push_back('\0');
  const std::string ext = !defaultExt.empty() && defaultExt[0] == '.' ? defaultExt.substr(1) : defaultExt;
  std::vector<char> path(MAX_PATH * 4, '\0');
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.lpstrFilter = filterList.data();
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
  dialog.Flags = OFN_NOCHANGEDIR | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
  if (!chosen || path[0] == '\0') return std::nullopt;
  return std::string(path.data());
}

}  // namespace zyrak
