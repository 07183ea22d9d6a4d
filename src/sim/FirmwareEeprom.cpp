// The simulated instrument's EEPROM and memories: the parameter text in both
// dialects, raw blocks, the 64 KB dump, erase, second-memory writes, and the
// identity registers, block and device number the accessors use.
#include <algorithm>
#include <cstring>

#include "sim/SimByteOrder.h"
#include "sim/SimFirmware.h"
#include "sim/SimMemory.h"
#include "sim/SimOpcodes.h"

namespace zyrak::sim {

namespace {

constexpr size_t kTextPayload = 61;
constexpr size_t kBlockData = 60;
constexpr uint8_t kLastTextPacket = 3;

// Opcode 10. Dialect 2 answers 64 bytes of the stream; dialect 3 puts a state
// byte in byte 1 (3 on the packet that ends the text) and 61 bytes from byte 3.
void TextRead(SimFirmware& fw, const Packet& c) {
  MemoryState& m = Memory(fw);
  if (c[1] == 1) m.readCursor = 0;
  Packet a{};
  const size_t size = m.text.size();
  const size_t from = std::min(m.readCursor, size);
  if (SpeaksDialect2(fw.Config())) {
    const size_t n = std::min<size_t>(a.size(), size - from);
    std::memcpy(a.data(), m.text.data() + from, n);
    m.readCursor = from + a.size();
  } else {
    const size_t n = std::min(kTextPayload, size - from);
    a[0] = op::kEepromPageRead;
    a[2] = static_cast<uint8_t>(n);
    std::memcpy(&a[3], m.text.data() + from, n);
    m.readCursor = from + n;
    a[1] = m.readCursor >= size && !m.neverEndText ? kLastTextPacket : 2;
  }
  fw.QueueAnswer(a);
}

// Opcode 8. A transfer starts with flag 1 (or with whatever packet follows a
// finished one: an empty file in dialect 3 starts with flag 3) and is stored
// once the end marker has arrived.
void TextWrite(SimFirmware& fw, const Packet& c) {
  MemoryState& m = Memory(fw);
  if (c[1] == 1 || !m.writing) {
    m.incoming.clear();
    m.writing = true;
  }
  const size_t n = std::min<size_t>(c[2], kTextPayload);
  m.incoming.insert(m.incoming.end(), c.begin() + 3, c.begin() + 3 + static_cast<ptrdiff_t>(n));
  const uint8_t endMark[] = {0x08, 0x07};
  const auto end = std::search(m.incoming.begin(), m.incoming.end(), std::begin(endMark), std::end(endMark));
  if (end != m.incoming.end()) {
    m.text.assign(m.incoming.begin(), end + 2);
    m.incoming.clear();
    m.writing = false;
    ++m.textWrites;
  }
  if (!SpeaksDialect2(fw.Config())) {
    Packet a{};
    a[0] = op::kEepromPageWrite;
    a[1] = c[1];
    fw.QueueAnswer(a);
  }
}

void Erase(SimFirmware& fw, const Packet&) {
  MemoryState& m = Memory(fw);
  std::fill(m.raw.begin(), m.raw.end(), 0xFF);
  ++m.erases;
}

void BlockWrite(SimFirmware& fw, const Packet& c) {
  MemoryState& m = Memory(fw);
  const uint16_t addr = GetBe16(&c[1]);
  const size_t n = std::min<size_t>(c[3], kBlockData);
  for (size_t j = 0; j < n; ++j) m.raw[(addr + j) & 0xFFFF] = c[4 + j];
}

// Opcodes 51 and 53: 60 bytes from the address, in answer bytes 4..63.
void BlockRead(SimFirmware& fw, const Packet& c) {
  MemoryState& m = Memory(fw);
  const uint16_t addr = GetBe16(&c[1]);
  Packet a{};
  a[0] = c[0];
  a[1] = c[1];
  a[2] = c[2];
  a[3] = static_cast<uint8_t>(kBlockData);
  for (size_t j = 0; j < kBlockData; ++j) a[4 + j] = m.raw[(addr + j) & 0xFFFF];
  fw.QueueAnswer(a);
}

// Opcode 52: byte 3 is 0 on the first packet of an image; the address field
// wraps, so the image is kept in packet order.
void SecondMemoryWrite(SimFirmware& fw, const Packet& c) {
  MemoryState& m = Memory(fw);
  if (c[3] == 0) m.secondOffset = 0;
  const size_t n = std::min(kBlockData, m.second.size() - std::min(m.secondOffset, m.second.size()));
  std::memcpy(m.second.data() + m.secondOffset, &c[4], n);
  m.secondOffset += n;
  ++m.secondPackets;
}

void WriteRegisters(SimFirmware& fw, const Packet& c) {
  MemoryState& m = Memory(fw);
  for (size_t j = 0; j < c[2] && 3 + j < c.size(); ++j) m.registers[(c[1] + j) & 0xFF] = c[3 + j];
}

void ReadRegisters(SimFirmware& fw, const Packet& c) {
  MemoryState& m = Memory(fw);
  Packet a{};
  for (size_t i = 0; i < a.size(); ++i) a[i] = m.registers[(c[1] + i) & 0xFF];
  fw.QueueAnswer(a);
}

void ReadIdentity(SimFirmware& fw, const Packet&) {
  MemoryState& m = Memory(fw);
  Packet a = m.identity;
  a[0] = op::kReadIdentity;
  a[15] = m.deviceNo;
  fw.QueueAnswer(a);
}

void WriteIdentity(SimFirmware& fw, const Packet& c) {
  MemoryState& m = Memory(fw);
  m.identity = c;
  m.deviceNo = c[15];
}

void SetDeviceNo(SimFirmware& fw, const Packet& c) { Memory(fw).deviceNo = c[1]; }

void GetDeviceNo(SimFirmware& fw, const Packet&) {
  Packet a{};
  a[0] = op::kGetDeviceNo;
  a[15] = Memory(fw).deviceNo;
  fw.QueueAnswer(a);
}

}  // namespace

void RegisterEepromOpcodes(HandlerTable& t) {
  t.Set(op::kEepromPageWrite, TextWrite);
  t.Set(op::kEepromPageRead, TextRead);
  t.Set(op::kReadIdentity, ReadIdentity);
  t.Set(op::kWriteIdentity, WriteIdentity);
  t.Set(op::kWriteRegisters, WriteRegisters);
  t.Set(op::kReadRegisters, ReadRegisters);
  t.Set(op::kEepromBlockWrite, BlockWrite);
  t.Set(op::kEepromBlockRead, BlockRead);
  t.Set(op::kSecondMemoryWrite, SecondMemoryWrite);
  t.Set(op::kRead64K, BlockRead);
  t.Set(op::kEepromErase, Erase);
  t.Set(op::kSetDeviceNo, SetDeviceNo);
  t.Set(op::kGetDeviceNo, GetDeviceNo);
}

}  // namespace zyrak::sim
