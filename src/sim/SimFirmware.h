// The firmware of a simulated instrument: it takes the 64-byte command packets
// the host sends on bulk-out (or as vendor request 0x46), keeps the
// instrument's state, and queues what the host will read on bulk-in.
//
// Opcodes are answered by handlers in a 256-entry table. Each feature group
// keeps its handlers in its own Firmware*.cpp file and registers them in
// BuildHandlerTable; an opcode the table does not know is recorded as unknown
// and answered with nothing, so a missing handler shows up as a failed read,
// never as plausible bytes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "sim/BenchConfig.h"
#include "sim/DetectorState.h"
#include "sim/FrontEndState.h"
#include "sim/LinesState.h"
#include "sim/MemoryState.h"
#include "sim/ReadVariantsState.h"

namespace zyrak::sim {

using Packet = std::array<uint8_t, 64>;

// What the instrument keeps between commands.
struct FirmwareState {
  // Set by the configuration packet.
  uint32_t pixelCount = 0;
  uint8_t timingMode = 0;
  uint16_t inputMode = 0;
  bool configured = false;

  uint32_t softResets = 0;
  uint32_t softClears = 0;
  uint32_t stopReads = 0;
  uint32_t stopIntegrations = 0;
  bool warmedUp = true;

  uint16_t ledLaserValue = 0x0102;
  uint16_t keySwitchValue = 0x0001;
  std::array<uint8_t, 256> potentiometers{};

  // Text dialect: every text command received, and the answers to queries
  // (query text without its line end -> decimal answer).
  std::vector<std::string> asciiCommands;
  std::map<std::string, std::string> asciiAnswers;

  DetectorState detector;  // FirmwareAcquire.cpp
  MemoryState memory;      // FirmwareEeprom.cpp
  LinesState lines;        // FirmwareLines.cpp
  ReadVariantsState readVariants;  // FirmwareReadVariants.cpp
  FrontEndState frontEnd;  // FirmwareFrontEnd.cpp
};

class SimFirmware;
using OpcodeHandler = void (*)(SimFirmware& fw, const Packet& cmd);

struct HandlerTable {
  std::array<OpcodeHandler, 256> handlers{};
  // Opcodes two feature groups both claimed (the second claim loses).
  std::vector<uint8_t> conflicts;
  void Set(uint8_t opcode, OpcodeHandler h) {
    if (handlers[opcode] != nullptr && handlers[opcode] != h) {
      conflicts.push_back(opcode);
      return;
    }
    handlers[opcode] = h;
  }
};

// The table every simulated instrument answers with.
const HandlerTable& FirmwareHandlers();

// One registration function per feature group (Firmware<Group>.cpp).
void RegisterSpineOpcodes(HandlerTable& t);
void RegisterAcquireOpcodes(HandlerTable& t);
void RegisterEepromOpcodes(HandlerTable& t);
void RegisterLinesOpcodes(HandlerTable& t);
void RegisterReadVariantsOpcodes(HandlerTable& t);
void RegisterFrontEndOpcodes(HandlerTable& t);

class SimFirmware {
 public:
  explicit SimFirmware(const InstrumentConfig& config);

  // A command packet from bulk-out (shorter packets are zero-padded).
  void OnCommand(const uint8_t* data, size_t len);
  // Control requests other than the standard descriptor reads.
  void OnVendorOut(uint8_t request, uint16_t value, uint16_t index, const uint8_t* data, size_t len);
  std::vector<uint8_t> OnVendorIn(uint8_t request, uint16_t value, uint16_t index, uint16_t length);
  // Port cycle: volatile state back to power-up, pending answers dropped.
  void Reset();

  // The bulk-in queue: whole messages, each read by one transfer.
  bool HasAnswer() const { return !answers_.empty(); }
  std::vector<uint8_t> TakeAnswer();
  void QueueAnswer(const Packet& p) { answers_.emplace_back(p.begin(), p.end()); }
  void QueueData(std::vector<uint8_t> data) { answers_.push_back(std::move(data)); }
  // Buffers of frames already delivered, so that a frame is made without
  // allocating: SpareBuffer hands one out (empty, its capacity kept, or a new
  // one), GiveBack takes a delivered answer's buffer back (at most four frame
  // buffers are kept, so what is kept stays bounded).
  std::vector<uint8_t> SpareBuffer();
  void GiveBack(std::vector<uint8_t> buffer);

  const InstrumentConfig& Config() const { return config_; }
  FirmwareState state;

  // Every command packet received, in order, while recording (tests switch
  // it on: SimDriver::SetRecording); and the opcodes nobody handles: every
  // one while recording, otherwise each opcode once, so that an application
  // on the simulator keeps a bounded record however long it runs.
  bool recording = false;
  std::vector<Packet> received;
  std::vector<uint8_t> unknownOpcodes;

 private:
  InstrumentConfig config_;
  std::deque<std::vector<uint8_t>> answers_;
  std::vector<std::vector<uint8_t>> spares_;
};

}  // namespace zyrak::sim
