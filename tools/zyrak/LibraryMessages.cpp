/*
 * Installs itself as the library's message handler for as long as it lives and keeps every text
 * the library sends; kind 1 messages are answered through confirm_, and every other kind gets 1.
 */
#include "LibraryMessages.h"

#include "zyrakusb.h"

namespace zyrak::cli {

LibraryMessages::LibraryMessages(std::function<bool(const std::string&)> confirm) : confirm_(std::move(confirm)) {
  zyrakSetMessageHandler(&LibraryMessages::Handle, this);
}

LibraryMessages::~LibraryMessages() { zyrakSetMessageHandler(nullptr, nullptr); }

bool LibraryMessages::Saw(const std::string& part) const {
  for (const auto& t : texts_)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

int32_t ZYRAK_CALL LibraryMessages::Handle(void* user, const char* text, const char*, int32_t kind) {
  auto* self = static_cast<LibraryMessages*>(user);
  const std::string t = text != nullptr ? text : "";
  self->texts_.push_back(t);
  if (kind != 1) return 1;
  // 1 when confirm_ exists and approves the text, otherwise 2.
  return self->confirm_ && self->confirm_(t) ? 1 : 2;
}

}  // namespace zyrak::cli
