// The library's message boxes while one call runs: collected instead of
// printed, so the command can say what they mean in its own words (and with
// the option names the user typed). Confirmations are answered by `confirm`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zyrakusb.h"

namespace zyrak::cli {

class LibraryMessages {
 public:
  // confirm(text) -> true for OK; without one, confirmations get Cancel.
  explicit LibraryMessages(std::function<bool(const std::string&)> confirm = {});
  ~LibraryMessages();  // the library's default handler again
  LibraryMessages(const LibraryMessages&) = delete;
  LibraryMessages& operator=(const LibraryMessages&) = delete;

  const std::vector<std::string>& Texts() const { return texts_; }
  bool Saw(const std::string& part) const;

 private:
  static int32_t ZYRAK_CALL Handle(void* user, const char* text, const char* caption, int32_t kind);

  std::function<bool(const std::string&)> confirm_;
  std::vector<std::string> texts_;
};

}  // namespace zyrak::cli
