// A fresh Library on the virtual clock with a simulated bench that records
// every request, for tests that go through the exports end to end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "MessageRecorder.h"
#include "ProductIds.h"
#include "api/TheLibrary.h"
#include "platform/Clock.h"
#include "sim/SimDriver.h"
#include "sim/SimFirmware.h"

namespace zyrak::testing {

inline sim::InstrumentConfig Instrument(uint16_t productId, uint16_t vendorId = kVendor) {
  sim::InstrumentConfig c;
  c.productId = productId;
  c.vendorId = vendorId;
  c.name = "bench " + std::to_string(productId);
  return c;
}

// A 64-byte packet whose first bytes are `head`, the rest zero.
inline sim::Packet Bytes(std::initializer_list<uint8_t> head) {
  sim::Packet p{};
  size_t i = 0;
  for (uint8_t b : head) p[i++] = b;
  return p;
}

// The first `n` bytes of a packet: a command's head.
inline std::vector<uint8_t> Head(const sim::Packet& p, size_t n) {
  return {p.begin(), p.begin() + static_cast<std::ptrdiff_t>(n)};
}

// The text a wrapped text packet carries, from byte 2 up to its zero byte.
inline std::string TextOf(const sim::Packet& p) {
  std::string t;
  for (size_t i = 2; i < p.size() && p[i] != 0; ++i) t += static_cast<char>(p[i]);
  return t;
}

class SimBench : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = &ResetLibrary();
    clock = std::make_shared<VirtualClock>();
    lib->clock = clock;
    auto d = std::make_unique<sim::SimDriver>();
    // Tests check the bytes on the wire: the bench keeps every request and
    // command packet (an application's bench keeps none).
    d->SetRecording(true);
    sim = d.get();
    lib->SetDriver(std::move(d));
  }
  // Every opcode the library sent must be one the simulated firmware answers:
  // an unknown one means a command the firmware never learnt, which the
  // library would only see as a failed read.
  void TearDown() override {
    if (lib != nullptr && lib->driver.get() == sim) {
      for (size_t i = 0; i < sim->InstrumentCount(); ++i) {
        std::vector<uint8_t> unknown = Inst(i).Firmware().unknownOpcodes;
        std::erase_if(unknown, [&](uint8_t op) {
          return std::find(deliberate_.begin(), deliberate_.end(), op) != deliberate_.end();
        });
        EXPECT_EQ(unknown, std::vector<uint8_t>{}) << "opcodes instrument " << i << " does not know";
      }
    }
    ResetLibrary();
  }

  // A test that sends opcodes the firmware does not know, on purpose, names
  // them; the teardown check lets those (and only those) pass.
  void SendsUnknownOpcodes(std::initializer_list<uint8_t> ops) { deliberate_.assign(ops); }

  // Starts the next case of a table on a fresh bench, after running the
  // previous case's teardown checks.
  void FreshBench() {
    TearDown();
    SetUp();
  }

  // Puts instruments on the bus, in driver order.
  void Plug(std::initializer_list<sim::InstrumentConfig> list) {
    for (const auto& c : list) sim->Add(c);
  }
  void PlugOne(uint16_t productId = kType3) { sim->Add(Instrument(productId)); }

  sim::SimInstrument& Inst(size_t i) { return sim->Instrument(i); }
  // The command packets instrument i received, in order.
  const std::vector<sim::Packet>& Received(size_t i) { return sim->Instrument(i).Firmware().received; }
  // Those with opcode `op`.
  std::vector<sim::Packet> Received(size_t i, uint8_t op) {
    std::vector<sim::Packet> out;
    for (const auto& p : Received(i))
      if (p[0] == op) out.push_back(p);
    return out;
  }

  Library* lib = nullptr;
  std::shared_ptr<VirtualClock> clock;
  sim::SimDriver* sim = nullptr;

 private:
  std::vector<uint8_t> deliberate_;
};

}  // namespace zyrak::testing
