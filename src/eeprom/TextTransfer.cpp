#include "eeprom/TextTransfer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "core/ChannelIo.h"
#include "core/EepromState.h"
#include "core/Library.h"
#include "core/Status.h"
#include "eeprom/IdentityRegisters.h"
#include "platform/InstrumentClass.h"
#include "usb/Opcodes.h"
#include "usb/Dialect.h"

namespace zyrak::eeprom {

namespace {

// One request/answer pair on the shared packet; false when either transfer
// failed (the packet then holds no answer worth reading).
bool Fetch(Library& lib, int32_t ch, uint8_t flag) {
  Packet& pk = lib.sharedPacket;
  pk[0] = op::kEepromPageRead;
  pk[1] = flag;
  return ExchangeOk(lib, ch, pk.data(), kToInstrument) && ExchangeOk(lib, ch, pk.data(), kFromInstrument);
}

// The file's lines as the writer sends them: each line with 0x08, and the
// final empty read at the end of the file as 0x08 0x07. Files are read as
// text: a line break is "\n" or "\r\n" and is not part of the line.
std::vector<std::string> StreamItems(std::istream& in, bool skipComments) {
  std::vector<std::string> items;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (skipComments && !line.empty() && line[0] == ';') continue;
    line += static_cast<char>(kLineEnd);
    items.push_back(std::move(line));
  }
  items.push_back(std::string{static_cast<char>(kLineEnd), static_cast<char>(kTextEnd)});
  return items;
}

// True when every line can travel and come back as it is: none holds a byte
// the stream uses for framing (0x08 ends a line, 0x07 the text, 0x00 is
// padding the readers drop), and the whole stream is at most `limit` bytes.
bool Sendable(const std::vector<std::string>& items, size_t limit) {
  constexpr std::string_view kFraming("\x00\x07\x08", 3);
  size_t total = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    total += item.size();
    if (i + 1 == items.size()) break;  // the end marker itself
    if (std::string_view(item).substr(0, item.size() - 1).find_first_of(kFraming) != std::string_view::npos)
      return false;
  }
  return total <= limit;
}

// Packs the items into text packets (opcode 8). Dialect 3 reads and drops an
// answer after every packet, clears the packet, waits 50 ms, and flags every
// packet sent after the end of the file with 3. False at the first packet
// that did not go out or, in dialect 3, was not answered: nothing more is
// sent then (a silent instrument would cost a time-out per packet).
bool SendItems(Library& lib, int32_t ch, const std::vector<std::string>& items, bool dialect3) {
  Packet& pk = lib.sharedPacket;
  bool first = true;
  bool atEnd = false;
  const auto send = [&](size_t count) {
    pk[0] = op::kEepromPageWrite;
    pk[1] = dialect3 && atEnd ? 3 : (first ? 1 : 2);
    pk[2] = static_cast<uint8_t>(count);
    first = false;
    if (!ExchangeOk(lib, ch, pk.data(), kToInstrument)) return false;
    if (dialect3) {
      if (!ExchangeOk(lib, ch, pk.data(), kFromInstrument)) return false;
      pk.fill(0);
      lib.GetClock().Sleep(kTextPacketWaitMs);
    }
    return true;
  };
  constexpr size_t kPayload = 61;
  size_t fill = 3;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    atEnd = i + 1 == items.size();
    if (!atEnd && fill + item.size() <= pk.size()) {
      std::memcpy(&pk[fill], item.data(), item.size());
      fill += item.size();
      continue;
    }
    if (!send(fill - 3)) return false;
    size_t pos = 0;
    for (; item.size() - pos >= kPayload; pos += kPayload) {
      std::memcpy(&pk[3], item.data() + pos, kPayload);
      if (!send(kPayload)) return false;
    }
    const size_t rest = item.size() - pos;
    std::memcpy(&pk[3], item.data() + pos, rest);
    fill = 3 + rest;
    if (atEnd && rest > 0 && !send(rest)) return false;
  }
  return true;
}

}  // namespace

int32_t ReadText2(Library& lib, int32_t ch, const std::string& path) {
  Packet& pk = lib.sharedPacket;
  std::ofstream file;
  std::string carry;
  int32_t fetched = 0;
  bool first = true;
  for (;;) {
    if (!Fetch(lib, ch, first ? 1 : 2)) return kTextBroken;  // a silent instrument would cost 128 time-outs
    fetched += 64;
    if (first) {
      if (pk[0] == kLineEnd && pk[1] == kTextEnd) return status::kRefused;
      file.open(path, std::ios::binary | std::ios::trunc);
      if (!file) return status::kFailed;
      first = false;
    }
    const auto* bytes = reinterpret_cast<const char*>(pk.data());
    std::string pending(bytes, strnlen(bytes, pk.size()));
    for (;;) {
      if (!pending.empty() && static_cast<uint8_t>(pending[0]) == kTextEnd) return 1;
      const size_t p = pending.find(static_cast<char>(kLineEnd));
      if (p == std::string::npos) {
        carry += pending;  // a line may run over any number of packets
        break;
      }
      file << carry << pending.substr(0, p) << '\n';
      pending.erase(0, p + 1);
      carry.clear();
      if (pending.empty()) break;
      if (fetched > kMaxFetched2) return status::kBadSelector;
    }
    if (fetched > kMaxFetched2) return status::kBadSelector;
  }
}

int32_t ReadText3(Library& lib, int32_t ch, const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return status::kFailed;
  Packet& pk = lib.sharedPacket;
  std::string collected;
  collected.reserve(kCollectLimit3);
  bool overflow = false;
  int32_t result = kTextBroken;
  // The instrument ends the text with a state-3 answer; an instrument that
  // never does, or stops answering, must not keep us here for ever.
  for (int n = 0; n < kMaxRequests3; ++n) {
    if (!Fetch(lib, ch, n == 0 ? 1 : 2)) break;
    for (size_t i = 3; i < pk.size(); ++i) {
      if (pk[i] == 0) continue;
      if (collected.size() < kCollectLimit3) collected += static_cast<char>(pk[i]);
      else overflow = true;
    }
    if (collected.empty()) {
      char text[32];
      std::snprintf(text, sizeof text, "eeprom count=%d", static_cast<int>(collected.size()));
      lib.ui.Message(text);
    }
    if (pk[1] == 3) {
      result = 1;
      break;
    }
  }
  size_t start = 0;
  for (size_t p = collected.find(static_cast<char>(kLineEnd)); p != std::string::npos;
       p = collected.find(static_cast<char>(kLineEnd), start)) {
    file << collected.substr(start, p - start) << '\n';
    start = p + 1;
  }
  if (result == 1 && overflow) return status::kBadSelector;
  return result;
}

int32_t SendText2(Library& lib, int32_t ch, const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return status::kFailed;
  if (file.tellg() >= kMaxWriteFile2) return status::kRefused;
  file.seekg(0);
  const std::vector<std::string> items = StreamItems(file, /*skipComments=*/true);
  file.close();
  if (!Sendable(items, kMaxStream2)) return status::kRefused;
  // The IDs are read first so that they can be restored after the text; an
  // instrument that does not answer this gets no text either.
  int32_t vendorId = 0;
  int32_t productId = 0;
  if (!ReadVidPid(PortOf(lib, ch), lib.sharedPacket, vendorId, productId)) return status::kFailed;
  if (!SendItems(lib, ch, items, /*dialect3=*/false)) return status::kFailed;
  if (!WriteDeviceNo(lib, ch, static_cast<uint8_t>(ch))) return status::kFailed;
  if (vendorId == kInstrumentVendorId && productId != 0 && productId != 0xFFFF && !WriteVidPid(lib, ch, vendorId, productId))
    return status::kFailed;
  return 1;
}

int32_t SendText3(Library& lib, int32_t ch, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return status::kFailed;
  const std::vector<std::string> items = StreamItems(file, /*skipComments=*/false);
  file.close();
  if (!Sendable(items, kCollectLimit3)) return status::kRefused;
  const bool sent = SendItems(lib, ch, items, /*dialect3=*/true);
  // Whatever reached the instrument, the time base is read afresh next time.
  lib.eeprom.timeBaseLoaded[static_cast<size_t>(ch)] = 0;
  return sent ? 1 : status::kFailed;
}

int32_t WriteText2(Library& lib, int32_t ch, const std::string& path) {
  const int32_t r = SendText2(lib, ch, path);
  return r > 0 ? lib.lastStatus : r;
}

int32_t WriteText3(Library& lib, int32_t ch, const std::string& path) {
  const int32_t r = SendText3(lib, ch, path);
  return r > 0 ? lib.lastStatus : r;
}

int32_t ReadText(Library& lib, int32_t ch, const std::string& path) {
  return DialectOf(lib, ch).eepromText == EepromText::kDialect2 ? ReadText2(lib, ch, path) : ReadText3(lib, ch, path);
}

int32_t SendText(Library& lib, int32_t ch, const std::string& path) {
  return DialectOf(lib, ch).eepromText == EepromText::kDialect2 ? SendText2(lib, ch, path) : SendText3(lib, ch, path);
}

int32_t WriteText(Library& lib, int32_t ch, const std::string& path) {
  const int32_t r = SendText(lib, ch, path);
  return r > 0 ? lib.lastStatus : r;
}

}  // namespace zyrak::eeprom
