/*
 * Feeds each incoming command packet to its opcode's handler from a table built once, records
 * packets and unknown opcodes, and keeps the firmware's queued answers and a small pool of frame
 * buffers for reuse. Commands sent as vendor requests take the same path.
 */
#include "sim/SimFirmware.h"

#include <algorithm>
#include <cstring>

#include "sim/SimOpcodes.h"

namespace zyrak::sim {

namespace {

HandlerTable BuildHandlerTable() {
  HandlerTable t;
  RegisterSpineOpcodes(t);
  RegisterAcquireOpcodes(t);
  RegisterEepromOpcodes(t);
  RegisterLinesOpcodes(t);
  RegisterReadVariantsOpcodes(t);
  RegisterFrontEndOpcodes(t);
  return t;
}

}  // namespace

const HandlerTable& FirmwareHandlers() {
  // Built on first use; the initialisation of a function-local static happens once even with
  // several threads.
  static const HandlerTable table = BuildHandlerTable();
  return table;
}

SimFirmware::SimFirmware(const InstrumentConfig& config) : config_(config) {}

void SimFirmware::OnCommand(const uint8_t* data, size_t len) {
  Packet cmd{};
  // A short packet is zero-padded and a long one cut to the packet size; byte 0 picks the handler.
  std::memcpy(cmd.data(), data, std::min(len, cmd.size()));
  if (recording) received.push_back(cmd);
  const OpcodeHandler h = FirmwareHandlers().handlers[cmd[0]];
  if (h == nullptr) {
    // While recording, every unknown opcode is appended, repeats included; otherwise each is kept
    // once, so the list stays small however often one is sent.
    if (recording || std::find(unknownOpcodes.begin(), unknownOpcodes.end(), cmd[0]) == unknownOpcodes.end())
      unknownOpcodes.push_back(cmd[0]);
    return;
  }
  h(*this, cmd);
}

void SimFirmware::OnVendorOut(uint8_t request, uint16_t, uint16_t, const uint8_t* data, size_t len) {
  // Request 0x46 carries an ordinary command packet as its data stage.
  if (request == vendor::kPacketRequest) OnCommand(data, len);
}

std::vector<uint8_t> SimFirmware::OnVendorIn(uint8_t request, uint16_t value, uint16_t, uint16_t length) {
  // Only the stop request answers with `length` zero bytes; any other request gets an empty reply.
  std::vector<uint8_t> out(length, 0);
  if (request == vendor::kStopRequest && value == vendor::kStopValue) {
    ++state.stopIntegrations;
    return out;
  }
  return {};
}

void SimFirmware::Reset() {
  answers_.clear();
  state.configured = false;
}

std::vector<uint8_t> SimFirmware::SpareBuffer() {
  if (spares_.empty()) return {};
  std::vector<uint8_t> b = std::move(spares_.back());
  spares_.pop_back();
  // clear keeps the capacity, so the frame resized into this buffer reuses its storage.
  b.clear();
  return b;
}

void SimFirmware::GiveBack(std::vector<uint8_t> buffer) {
  // Frames only: a 64-byte answer packet kept here would be handed out for
  // the next frame and grown, an allocation after all.
  constexpr size_t kKept = 4;
  if (spares_.size() < kKept && buffer.capacity() > sizeof(Packet)) spares_.push_back(std::move(buffer));
}

std::vector<uint8_t> SimFirmware::TakeAnswer() {
  // Callers must know an answer is queued: calling front on an empty deque is undefined behaviour.
  std::vector<uint8_t> a = std::move(answers_.front());
  answers_.pop_front();
  return a;
}

}  // namespace zyrak::sim
