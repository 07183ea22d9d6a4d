// Records the text of every message box shown through a Ui, answering each
// with `answer` (OK unless the test chooses Cancel or no answer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Ui.h"

namespace zyrak::testing {

struct MessageRecorder {
  std::vector<std::string> texts;
  int32_t answer = Ui::kOk;

  void Attach(Ui& ui) { ui.SetMessageHandler(&MessageRecorder::Record, this); }

 private:
  static int32_t ZYRAK_CALL Record(void* user, const char* text, const char*, int32_t) {
    auto* self = static_cast<MessageRecorder*>(user);
    self->texts.emplace_back(text);
    return self->answer;
  }
};

// A Ui of its own whose messages are recorded, for code that takes a Ui.
struct RecordingUi {
  Ui ui;
  MessageRecorder messages;
  RecordingUi() { messages.Attach(ui); }
};

}  // namespace zyrak::testing
