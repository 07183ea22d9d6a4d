#include "eeprom/TextTransfer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/Library.h"
#include "core/EepromState.h"
#include "core/Status.h"
#include "eeprom/IdentityRegisters.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"
#include "usb/Dialect.h"

namespace zyrak::eeprom {

namespace {

// One request/answer pair on the shared packet; false when either transfer
// moved nothing (the packet then holds no answer worth reading).
bool Fetch(Library& lib, int32_t ch, uint8_t flag) {
  Packet& pk = lib.sharedPacket;
  pk[0] = op::kEepromPageRead;
  pk[1] = flag;
  if (ExchangePacket(lib, ch, pk.data(), kToInstrument) <= 0) return false;
  return ExchangePacket(lib, ch, pk.data(), kFromInstrument) > 0;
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

// Packs the items into text packets (opcode 8). Dialect 3 reads and drops an
// answer after every packet, clears the packet, waits 50 ms, and flags every
// packet sent after the end of the file with 3.
void SendItems(Library& lib, int32_t ch, const std::vector<std::string>& items, bool dialect3) {
  Packet& pk = lib.sharedPacket;
  bool first = true;
  bool atEnd = false;
  const auto send = [&](size_t count) {
    pk[0] = op::kEepromPageWrite;
    pk[1] = dialect3 && atEnd ? 3 : (first ? 1 : 2);
    pk[2] = static_cast<uint8_t>(count);
    first = false;
    ExchangePacket(lib, ch, pk.data(), kToInstrument);
    if (dialect3) {
      ExchangePacket(lib, ch, pk.data(), kFromInstrument);
      pk.fill(0);
      lib.GetClock().Sleep(kTextPacketWaitMs);
    }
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
    send(fill - 3);
    size_t pos = 0;
    for (; item.size() - pos >= kPayload; pos += kPayload) {
      std::memcpy(&pk[3], item.data() + pos, kPayload);
      send(kPayload);
    }
    const size_t rest = item.size() - pos;
    std::memcpy(&pk[3], item.data() + pos, rest);
    fill = 3 + rest;
    if (atEnd && rest > 0) send(rest);
  }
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
        carry = pending;  // a line spread over more than two packets loses its start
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

int32_t WriteText2(Library& lib, int32_t ch, const std::string& path) {
  int32_t vendorId = 0;
  int32_t productId = 0;
  ReadVidPid(lib, ch, vendorId, productId);
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return status::kFailed;
  if (file.tellg() >= kMaxWriteFile2) return status::kRefused;
  file.seekg(0);
  SendItems(lib, ch, StreamItems(file, /*skipComments=*/true), /*dialect3=*/false);
  file.close();
  WriteDeviceNo(lib, ch, static_cast<uint8_t>(ch));
  if (vendorId == kOurVendorId && productId != 0 && productId != 0xFFFF) WriteVidPid(lib, ch, vendorId, productId);
  return lib.lastStatus;
}

int32_t WriteText3(Library& lib, int32_t ch, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return status::kFailed;
  SendItems(lib, ch, StreamItems(file, /*skipComments=*/false), /*dialect3=*/true);
  file.close();
  lib.eeprom.timeBaseLoaded[static_cast<size_t>(ch)] = 0;
  return lib.lastStatus;
}

int32_t ReadText(Library& lib, int32_t ch, const std::string& path) {
  return DialectOf(lib, ch).eepromText == EepromText::kDialect2 ? ReadText2(lib, ch, path) : ReadText3(lib, ch, path);
}

int32_t WriteText(Library& lib, int32_t ch, const std::string& path) {
  return DialectOf(lib, ch).eepromText == EepromText::kDialect2 ? WriteText2(lib, ch, path)
                                                                : WriteText3(lib, ch, path);
}

}  // namespace zyrak::eeprom
