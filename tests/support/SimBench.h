// A fresh Library on the virtual clock with a simulated bench, for tests that
// go through the exports end to end.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "api/TheLibrary.h"
#include "platform/Clock.h"
#include "platform/sim/SimDriver.h"

namespace zyrak::testing {

// Product IDs used across the tests.
inline sim::InstrumentConfig Instrument(uint16_t productId, uint16_t vendorId = 0x7A2E) {
  sim::InstrumentConfig c;
  c.productId = productId;
  c.vendorId = vendorId;
  c.name = "bench " + std::to_string(productId);
  return c;
}

class SimBench : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = &ResetLibrary();
    clock = std::make_shared<VirtualClock>();
    lib->clock = clock;
    auto d = std::make_unique<sim::SimDriver>();
    sim = d.get();
    lib->SetDriver(std::move(d));
  }
  void TearDown() override { ResetLibrary(); }

  // Puts instruments on the bus, in driver order.
  void Plug(std::initializer_list<sim::InstrumentConfig> list) {
    for (const auto& c : list) sim->Add(c);
  }
  void PlugOne(uint16_t productId = 0x2ED0) { sim->Add(Instrument(productId)); }

  sim::SimInstrument& Inst(size_t i) { return sim->Instrument(i); }
  // The command packets instrument i received, in order.
  const std::vector<sim::Packet>& Received(size_t i) { return sim->Instrument(i).Firmware().received; }

  Library* lib = nullptr;
  std::shared_ptr<VirtualClock> clock;
  sim::SimDriver* sim = nullptr;
};

// Records the texts shown through Ui and answers with `answer`.
struct UiRecorder {
  std::vector<std::string> texts;
  int32_t answer = 1;
  static int32_t ZYRAK_CALL Handler(void* user, const char* text, const char*, int32_t) {
    auto* self = static_cast<UiRecorder*>(user);
    self->texts.emplace_back(text);
    return self->answer;
  }
  void Install(Library& lib) { lib.ui.SetMessageHandler(&UiRecorder::Handler, this); }
};

}  // namespace zyrak::testing
