// Records the texts of message boxes shown through a Ui, answering OK.
#pragma once

#include <string>
#include <vector>

#include "platform/Ui.h"

namespace zyrak::dsp::test {

struct MessageRecorder {
  std::vector<std::string> texts;

  static int32_t ZYRAK_CALL Record(void* user, const char* text, const char*, int32_t) {
    static_cast<MessageRecorder*>(user)->texts.emplace_back(text);
    return Ui::kOk;
  }
  void Attach(Ui& ui) { ui.SetMessageHandler(&MessageRecorder::Record, this); }
};

// A Ui that records every message into `messages`.
struct RecordingUi {
  Ui ui;
  MessageRecorder messages;
  RecordingUi() { messages.Attach(ui); }
};

}  // namespace zyrak::dsp::test
