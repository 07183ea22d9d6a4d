// Every instrument command and query of the side-line, cooler, front-end,
// identity, laser, timing, read and low-noise families against an instrument
// that is not there or misbehaves: each must return a failure code, leave
// every output it was given as it was, and come back within its time-outs.
//
// One table of exports, run under each fault. A command that only sends is
// expected to fail where its packet cannot go out (unplugged, stalled, no
// instrument on the channel); a query, whose answer must come back, on a
// silent instrument too. Control requests travel on endpoint 0, which the
// simulated stall and silence leave alone: they fail only without the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "SimBench.h"
#include "sim/SimInstrument.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

// The faults, as bits so a row can say where it must fail.
enum Fault : unsigned {
  // Prepare registers this instrument with the Unplugged fault and never readies it, returning
  // channel 0; the test then expects the entry steps' -1 rather than the row's own failure code.
  kUnpluggedAtLoad = 1,     // not on the bus when the library first looks
  kUnpluggedAfterReady = 2, // pulled after its channel was readied
  // Like kUnpluggedAfterReady and kSilent, Prepare sets this only after zyrakTestUSB has
  // succeeded, so readying runs fault-free and only the call under test meets the fault.
  kStalled = 4,             // every bulk transfer stalls, from after readying
  kSilent = 8,              // takes commands, never answers, from after readying
  // Prepare returns kEmpty for this column and leaves the bench untouched; as with
  // kUnpluggedAtLoad, the expected code is -1 from the entry steps.
  kEmptyChannel = 16,       // the command names channel 5 of a one-instrument bench
};
// Send-only rows: every fault but kSilent, because a packet that goes out needs no answer to
// succeed.
constexpr unsigned kCommand = kUnpluggedAtLoad | kUnpluggedAfterReady | kStalled | kEmptyChannel;
// Queries add kSilent: their answer must arrive, so an instrument that takes the packet but never
// replies makes them fail too. This is also Row's default faults value.
constexpr unsigned kQuery = kCommand | kSilent;
// Endpoint-0 requests: the simulated stall and silence act only on bulk transfers, so only a
// missing device or an empty channel can make these fail.
constexpr unsigned kControlRequest = kUnpluggedAtLoad | kUnpluggedAfterReady | kEmptyChannel;
// For exports with no channel argument, whose lambda ignores ch: kEmptyChannel has nothing to
// point them at, so that column is cleared from the query mask.
constexpr unsigned kNamesNoChannel = kQuery & ~kEmptyChannel;

// Pixel count for every readied channel; Prepare also writes it into the simulated instrument's
// configuration so both sides agree.
constexpr int32_t kPixels = 512;
// Channel named under kEmptyChannel; Prepare adds one instrument, so only channel 0 is occupied
// and 5 is empty.
constexpr int32_t kEmpty = 5;

// Every output a call may be given, filled with values no call writes. The
// doubles are in the range the offset writers accept, so those calls get as
// far as their packet.
struct Outputs {
  // Rows point scalar outputs at distinct elements, e.g. zyrakReadCal at u[0] and u[4] and the
  // frame reads at d[0] and d[4], so a write to any of them shows in the comparison.
  std::array<uint32_t, 40> u;
  std::array<int32_t, 40> i;
  std::array<double, 16> d;
  std::array<uint8_t, 64> b;
  // Destination for every read row; zyrakDataReadUSB_DEBUG2D also writes from element 2 * kPixels
  // = 1,024 on.
  std::vector<uint16_t> spectrum;

  // Every Outputs gets the same fill, so a default-constructed one is the reference the test
  // compares against after the call.
  Outputs() {
    u.fill(0xA5A5A5A5u);
    i.fill(0x5A5A5A5A);
    d.fill(1.25);
    b.fill(0xC3);
    // 70 * 512 * 2 = 71,680 elements, all set to the same sentinel.
    spectrum.assign(70 * kPixels * 2, 0xBEEF);
  }
  // The defaulted comparison checks every element of all four arrays and the whole vector, so one
  // stray write anywhere makes it false.
  bool operator==(const Outputs&) const = default;
};

// Budgets on the virtual clock: one query (first open after a fault plus the
// bulk-in time-out, and the command's own pauses); three read attempts, each
// the read time-out of the default 35 ms integration time; the memory dump,
// which asks each of its 1,093 blocks even when none is answered.
constexpr double kOneAnswerMs = 400 + 10000 + 2000;
// Per attempt (2 + 1) * 35 + 5,000 + 5,000 = 10,105 ms; three attempts give 30,315, and adding 3 *
// 10,000 makes 60,315 ms. Rows that read two frames or spectra get twice this.
constexpr double kOneReadMs = 3 * ((2 + 1) * 35 + 5000 + 5000) + 3 * 10000;
// 1,093 * 10,000 = 10,930,000 ms for the unanswered blocks plus one answer's 12,400: 10,942,400
// ms, measured on the bench's clock.
constexpr double kWholeDumpMs = 1093 * 10000.0 + kOneAnswerMs;

// One export under test: the product and mode its channel is readied with, the call, the columns
// where it must fail, its failure code and its time budget.
struct Row {
  const char* name;
  uint16_t product;
  int32_t mode;  // the input mode the channel is readied with
  // Gets the channel from Prepare (0, or kEmpty under kEmptyChannel) and may write only into the
  // Outputs it is given.
  int32_t (*call)(Outputs&, int32_t ch);
  unsigned faults = kQuery;  // where it must fail
  // Only zyrakReadResultUSB uses another value (-99); columns refused at entry expect -1 whatever
  // this says.
  int32_t failure = -1;      // its code when a transfer fails
  // Read rows raise this to kOneReadMs or twice that, and the memory-table rows to kWholeDumpMs.
  double budgetMs = kOneAnswerMs;
};

// Const inputs for the write rows, so no write call needs a slot in Outputs that the comparison
// would flag.
const uint32_t kWords[4] = {1, 2, 3, 4};
// Only the first element is 3; the other 31 are zero by aggregate initialization.
const int8_t kNumbers[32] = {3};
const double kRatios[2] = {1.5, 2.5};

// clang-format off
const Row kRows[] = {
  // Single-packet commands.
  {"zyrakSoftReset", kType3, 1, [](Outputs&, int32_t c) { return zyrakSoftReset(c); }, kCommand},
  {"zyrakSoftResetQX720", kType3, 1, [](Outputs&, int32_t c) { return zyrakSoftResetQX720(c); }, kCommand},
  {"zyrakSoftReset_CEnP", kType3, 1, [](Outputs&, int32_t c) { return zyrakSoftReset_CEnP(c); }, kControlRequest},
  {"zyrakSoftResetQX720_CEnP", kType3, 1, [](Outputs&, int32_t c) { return zyrakSoftResetQX720_CEnP(c); }, kControlRequest},
  {"zyrakSoftClearQX720", kType3, 1, [](Outputs&, int32_t c) { return zyrakSoftClearQX720(c); }, kCommand},
  {"zyrakStopReadData", kType3, 1, [](Outputs&, int32_t c) { return zyrakStopReadData(c); }, kCommand},
  {"zyrakStopIntegration", kType3, 1, [](Outputs&, int32_t c) { return zyrakStopIntegration(c); }, kCommand},
  {"zyrakStopIntegration (type 2)", kType2, 0, [](Outputs&, int32_t c) { return zyrakStopIntegration(c); }, kControlRequest},
  {"zyrakWarmUpDone", kType3, 1, [](Outputs&, int32_t c) { return zyrakWarmUpDone(c); }},
  {"zyrakLaserCommand", kType3, 1, [](Outputs& o, int32_t c) { return zyrakLaserCommand(1, o.b.data(), c); }},
  {"zyrakLedLaser", kType3, 1, [](Outputs&, int32_t c) { return zyrakLedLaser(c); }},
  {"zyrakKeySwitch", kType3, 1, [](Outputs&, int32_t c) { return zyrakKeySwitch(c); }},
  {"zyrakSetDigitalPotential", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetDigitalPotential(1, 2, c); }, kCommand},
  // Side lines.
  {"zyrakShutterOpen", kType2, 0, [](Outputs&, int32_t c) { return zyrakShutterOpen(c); }, kCommand},
  {"zyrakShutterClose (text)", kType2, 13, [](Outputs&, int32_t c) { return zyrakShutterClose(c); }, kCommand},
  {"zyrakShutterAccess2D", kType2, 0, [](Outputs&, int32_t c) { return zyrakShutterAccess2D(1, c); }, kCommand},
  {"zyrakShutterInverse", kType2, 0, [](Outputs&, int32_t c) { return zyrakShutterInverse(1, c); }, kCommand},
  {"zyrakShutterControl", kType2, 0, [](Outputs&, int32_t c) { return zyrakShutterControl(1, 1, c); }, kCommand},
  {"zyrakShutterControl (text)", kType2, 13, [](Outputs&, int32_t c) { return zyrakShutterControl(0, 1, c); }, kCommand},
  {"zyrakLEDOn", kType3, 1, [](Outputs&, int32_t c) { return zyrakLEDOn(c); }, kCommand},
  {"zyrakLEDOff", kType3, 1, [](Outputs&, int32_t c) { return zyrakLEDOff(c); }, kCommand},
  {"zyrakLEDDelay", kType3, 1, [](Outputs&, int32_t c) { return zyrakLEDDelay(20, c); }, kCommand},
  {"zyrakSetTTLOut", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetTTLOut(1, 1, 0, c); }, kCommand},
  {"zyrakSetTTLOut (text)", kType2, 13, [](Outputs&, int32_t c) { return zyrakSetTTLOut(1, 1, 0, c); }, kCommand},
  {"zyrakGetTTLIn", kType3, 1, [](Outputs& o, int32_t c) { return zyrakGetTTLIn(1, &o.u[0], c); }},
  {"zyrakGetAnalogIn", kType3, 1, [](Outputs& o, int32_t c) { return zyrakGetAnalogIn(1, &o.u[0], &o.d[0], c); }},
  {"zyrakSetAnalogOut", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetAnalogOut(1, 100, c); }, kCommand},
  {"zyrakGetExtStatus", kType3, 1, [](Outputs&, int32_t c) { return zyrakGetExtStatus(c); }},
  {"zyrakSetExtLaser", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetExtLaser(1, c); }, kCommand},
  {"zyrakSetExtShutter", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetExtShutter(1, c); }, kCommand},
  {"zyrakSetExtSync", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetExtSync(1, c); }, kCommand},
  {"zyrakSetExtPulse", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetExtPulse(1, 0, 10, 10, 3, 1, c); }, kCommand},
  {"zyrakSetPulseNo", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetPulseNo(3, c); }, kCommand},
  {"zyrakSetEOSPulse", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetEOSPulse(5, c); }, kCommand},
  {"zyrakSetPulseDelayUSB", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetPulseDelayUSB(5, c); }, kCommand},
  {"zyrakSetShutterReg", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetShutterReg(1, c); }, kCommand},
  // Cooler.
  {"zyrakQueryTemperature", kType2, 13, [](Outputs& o, int32_t c) { return zyrakQueryTemperature(11, &o.u[0], &o.d[0], c); }},
  {"zyrakReadTemperature", kType3, 1, [](Outputs& o, int32_t c) { return zyrakReadTemperature(0x01, &o.u[0], &o.d[0], c); }},
  {"zyrakReadTemperature (text)", kType2, 13, [](Outputs& o, int32_t c) { return zyrakReadTemperature(0x01, &o.u[0], &o.d[0], c); }},
  {"zyrakAccessDeltaTemp read", kType3, 1, [](Outputs& o, int32_t c) { return zyrakAccessDeltaTemp(0, &o.d[0], c); }},
  {"zyrakAccessDeltaTemp write", kType3, 1, [](Outputs& o, int32_t c) { return zyrakAccessDeltaTemp(1, &o.d[1], c); }, kCommand},
  {"zyrakAccessDeltaTemp1 read", kType3, 1, [](Outputs& o, int32_t c) { return zyrakAccessDeltaTemp1(0, &o.d[0], &o.d[1], c); }},
  {"zyrakAccessDeltaTemp1 write", kType3, 1, [](Outputs& o, int32_t c) { return zyrakAccessDeltaTemp1(1, &o.d[2], &o.d[3], c); }, kCommand},
  {"zyrakSetTemperature", kType2, 13, [](Outputs&, int32_t c) { return zyrakSetTemperature(250, c); }},
  {"zyrakSetTemperatureUSB", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetTemperatureUSB(1, 250, c); }, kCommand},
  // Detector front end, text commands, lamp.
  {"zyrakSetGain", kType2, 13, [](Outputs&, int32_t c) { return zyrakSetGain(10, c); }, kCommand},
  {"zyrakSetOffset", kType2, 13, [](Outputs&, int32_t c) { return zyrakSetOffset(10, c); }, kCommand},
  {"zyrakGetGain", kType2, 13, [](Outputs& o, int32_t c) { return zyrakGetGain(&o.u[0], c); }},
  {"zyrakGetOffset", kType2, 13, [](Outputs& o, int32_t c) { return zyrakGetOffset(&o.u[0], c); }},
  {"zyrakSetABGain", kType2, 13, [](Outputs&, int32_t c) { return zyrakSetABGain(0, 10, c); }, kCommand},
  {"zyrakGetABGain", kType2, 13, [](Outputs& o, int32_t c) { return zyrakGetABGain(1, &o.u[0], c); }},
  {"zyrakSetABOffset", kType2, 13, [](Outputs&, int32_t c) { return zyrakSetABOffset(1, 10, c); }, kCommand},
  {"zyrakGetABOffset", kType2, 13, [](Outputs& o, int32_t c) { return zyrakGetABOffset(0, &o.u[0], c); }},
  {"zyrakSetInGaAsMode (text)", kType2, 13, [](Outputs&, int32_t c) { return zyrakSetInGaAsMode(1, c); }, kCommand},
  {"zyrakSetInGaAsMode (binary)", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetInGaAsMode(1, c); }, kCommand},
  {"zyrakGetInGaAsMode (text)", kType2, 13, [](Outputs& o, int32_t c) { return zyrakGetInGaAsMode(&o.i[0], c); }},
  {"zyrakGetInGaAsMode (binary)", kType3, 1, [](Outputs& o, int32_t c) { return zyrakGetInGaAsMode(&o.i[0], c); }},
  {"zyrakSendRs232Command", kType2, 13, [](Outputs& o, int32_t c) { return zyrakSendRs232Command("U1\r\n", &o.i[0], c); }, kCommand},
  {"zyrakSendRs232Command query", kType2, 13, [](Outputs& o, int32_t c) { return zyrakSendRs232Command("?ST\r\n", &o.i[0], c); }},
  {"zyrakReadValue", kType2, 13, [](Outputs& o, int32_t c) { return zyrakReadValue(2, &o.i[0], c); }},
  {"zyrakWriteValue", kType2, 13, [](Outputs&, int32_t c) { return zyrakWriteValue(2, 100, c); }, kCommand},
  {"zyrakGatedMode", kType3, 1, [](Outputs&, int32_t c) { return zyrakGatedMode(5, c); }, kCommand},
  {"zyrakSetDelayTime", kType2, 0, [](Outputs&, int32_t c) { return zyrakSetDelayTime(5, c); }, kCommand},
  {"zyrakSetOffsetTime", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetOffsetTime(3, c); }, kCommand},
  {"zyrakSetLamp", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetLamp(1, 10, 1, 1, c); }, kCommand},
  // Identity.
  {"GetChannelNo", kType3, 1, [](Outputs& o, int32_t c) { return GetChannelNo(&o.i[0], c); }},
  {"GetChannelNo (type 2)", kType2, 0, [](Outputs& o, int32_t c) { return GetChannelNo(&o.i[0], c); }},
  {"SetChannelNo", kType3, 1, [](Outputs&, int32_t c) { return SetChannelNo(3, c); }},
  {"SetChannelNoDefault", kType3, 1, [](Outputs&, int32_t c) { return SetChannelNoDefault(c); }, kCommand},
  {"zyrakSaveEEPROMChannel", kType3, 1, [](Outputs&, int32_t) { return zyrakSaveEEPROMChannel(kNumbers); }, kCommand & ~kEmptyChannel},
  {"GetDeviceVIDPID", kType3, 1, [](Outputs& o, int32_t c) { return GetDeviceVIDPID(&o.i[0], &o.i[1], c); }},
  {"SetDeviceVIDPID", kType3, 1, [](Outputs&, int32_t c) { return SetDeviceVIDPID(0x7A2E, 0x2ED1, c); }, kCommand},
  {"zyrakReadVIDPIDUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakReadVIDPIDUSB(&o.i[0], &o.i[1], c); }},
  {"zyrakWriteVIDPIDUSB", kType3, 1, [](Outputs&, int32_t c) { return zyrakWriteVIDPIDUSB(0x7A2E, 0x2ED1, c); }, kCommand},
  {"zyrakWriteOldVIDPIDUSB", kType3, 1, [](Outputs&, int32_t c) { return zyrakWriteOldVIDPIDUSB(0x7A2E, 0x2ED1, c); }, kCommand},
  {"zyrakGetParameters", kType3, 1, [](Outputs& o, int32_t c) { return zyrakGetParameters(o.b.data(), c); }},
  {"zyrakGetInfoUnit", kType3, 1, [](Outputs& o, int32_t) { return zyrakGetInfoUnit(o.u.data()); }, kNamesNoChannel},
  {"zyrakGetInfoDevice", kType3, 1, [](Outputs& o, int32_t c) { return zyrakGetInfoDevice(c, &o.i[0], &o.i[1], &o.i[2], &o.i[3], &o.i[4]); }},
  {"zyrakGetResetFlagUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakGetResetFlagUSB(&o.i[0], c); }},
  {"zyrakSetResetFlagUSB", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetResetFlagUSB(1, c); }, kCommand},
  {"zyrakSendDataAgainUSB", kType3, 1, [](Outputs&, int32_t c) { return zyrakSendDataAgainUSB(c); }, kCommand},
  {"zyrakReadDeviceNo", kType3, 1, [](Outputs& o, int32_t c) { return zyrakReadDeviceNo(&o.i[0], c); }},
  {"zyrakReadDeviceGen", kType3, 1, [](Outputs& o, int32_t c) { return zyrakReadDeviceGen(&o.i[0], c); }},
  {"zyrakWriteDeviceNo", kType3, 1, [](Outputs&, int32_t c) { return zyrakWriteDeviceNo(4, c); }, kCommand},
  {"zyrakWriteDeviceGen", kType3, 1, [](Outputs&, int32_t c) { return zyrakWriteDeviceGen(4, c); }, kCommand},
  // Laser controller: the board (UsbType 2) and the identity block (UsbType 3).
  {"zyrakRegisterControl read", kType2, 0, [](Outputs& o, int32_t c) { return zyrakRegisterControl(1, 3, &o.b[0], c); }},
  {"zyrakRegisterControl write", kType2, 0, [](Outputs& o, int32_t c) { return zyrakRegisterControl(0, 3, &o.b[0], c); }, kCommand},
  {"zyrakRegisterControl_2 read", kType2, 0, [](Outputs& o, int32_t c) { return zyrakRegisterControl_2(1, 3, &o.b[0], c); }},
  {"zyrakInitializeLC", kType2, 0, [](Outputs&, int32_t c) { return zyrakInitializeLC(0, c); }, kCommand},
  {"zyrakInitializeLC_2", kType2, 0, [](Outputs&, int32_t c) { return zyrakInitializeLC_2(0, c); }, kCommand},
  {"zyrakReadPowerLC (board)", kType2, 0, [](Outputs& o, int32_t c) { return zyrakReadPowerLC(&o.u[0], &o.u[1], &o.u[2], &o.u[3], c); }},
  {"zyrakReadPowerLC (block)", kType3, 1, [](Outputs& o, int32_t c) { return zyrakReadPowerLC(&o.u[0], &o.u[1], &o.u[2], &o.u[3], c); }},
  {"zyrakWriteRangeLC (board)", kType2, 0, [](Outputs&, int32_t c) { return zyrakWriteRangeLC(1, 2, c); }, kCommand},
  {"zyrakWritePowerLC (block)", kType3, 1, [](Outputs&, int32_t c) { return zyrakWritePowerLC(5, c); }},
  {"zyrakWriteIOLC (board)", kType2, 0, [](Outputs&, int32_t c) { return zyrakWriteIOLC(5, c); }, kCommand},
  {"zyrakGetADCLC (board)", kType2, 0, [](Outputs& o, int32_t c) { return zyrakGetADCLC(1, &o.u[0], &o.d[0], c); }},
  {"zyrakGetADCLC_2 (analog in)", kType3, 1, [](Outputs& o, int32_t c) { return zyrakGetADCLC_2(3, &o.u[0], &o.d[0], c); }},
  {"zyrakSetDACLC (board)", kType2, 0, [](Outputs&, int32_t c) { return zyrakSetDACLC(1, 100, c); }, kCommand},
  {"zyrakSetDACLC_2 (analog out)", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetDACLC_2(1, 100, c); }, kCommand},
  {"zyrakReadCal", kType3, 1, [](Outputs& o, int32_t c) { return zyrakReadCal(&o.u[0], &o.u[4], c); }},
  {"zyrakWriteCal (board)", kType2, 0, [](Outputs&, int32_t c) { return zyrakWriteCal(kWords, kWords, c); }, kCommand},
  {"zyrakWriteCal (block)", kType3, 1, [](Outputs&, int32_t c) { return zyrakWriteCal(kWords, kWords, c); }},
  {"zyrakReadLaserEmitTime", kType2, 0, [](Outputs& o, int32_t c) { return zyrakReadLaserEmitTime(&o.u[0], c); }},
  {"zyrakWriteLaserEmitTime (board)", kType2, 0, [](Outputs&, int32_t c) { return zyrakWriteLaserEmitTime(100, c); }, kCommand},
  {"zyrakWriteLaserEmitTime (block)", kType3, 1, [](Outputs&, int32_t c) { return zyrakWriteLaserEmitTime(100, c); }},
  // Timing.
  {"zyrakSetTimeUSB", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetTimeUSB(100, c); }, kCommand},
  {"zyrakSetTimeUSB (text)", kType2, 13, [](Outputs&, int32_t c) { return zyrakSetTimeUSB(100, c); }, kCommand},
  {"zyrakGetTimeUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakGetTimeUSB(&o.i[0], c); }},
  {"zyrakSetTimingsUSB", kType2, 0, [](Outputs&, int32_t c) { return zyrakSetTimingsUSB(10, 3, c); }, kCommand},
  {"zyrakSetTimeBaseUSB", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetTimeBaseUSB(200, c); }, kCommand},
  {"zyrakSetTimeBase0USB", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetTimeBase0USB(200, c); }, kCommand},
  {"zyrakSetTimeUnitUSB", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetTimeUnitUSB(2, c); }, kCommand},
  {"zyrakGetTimeUnitUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakGetTimeUnitUSB(&o.i[0], c); }},
  {"zyrakSetQX340Para", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetQX340Para(1, 2, 3, c); }, kCommand},
  {"zyrakGetTimeBaseUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakGetTimeBaseUSB(&o.i[0], &o.i[1], c); }},
  // Reads.
  {"zyrakDataReadUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakDataReadUSB(0, o.spectrum.data(), c); }, kQuery, -1, kOneReadMs},
  {"zyrakDataReadUSB2", kType3, 1, [](Outputs& o, int32_t c) { return zyrakDataReadUSB2(0, o.spectrum.data(), c); }, kQuery, -1, kOneReadMs},
  {"zyrakDataReadUSB_0", kType3, 1, [](Outputs& o, int32_t c) { return zyrakDataReadUSB_0(0, o.spectrum.data(), &o.d[0], &o.d[1], c); }, kQuery, -1, kOneReadMs},
  {"zyrakDataReadUSB_Mode2D", kType3, 1, [](Outputs& o, int32_t c) { return zyrakDataReadUSB_Mode2D(0, o.spectrum.data(), c); }, kQuery, -1, kOneReadMs},
  {"zyrakDataReadUSB_DEBUG2D", kType3, 1, [](Outputs& o, int32_t c) { return zyrakDataReadUSB_DEBUG2D(0, o.spectrum.data(), o.spectrum.data() + 2 * kPixels, c); }, kQuery, -1, kOneReadMs},
  {"zyrakFrameDataReadUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakFrameDataReadUSB(2, 0, o.spectrum.data(), c); }, kQuery, -1, 2 * kOneReadMs},
  {"zyrakFrameDataReadUSB_0", kType3, 1, [](Outputs& o, int32_t c) { return zyrakFrameDataReadUSB_0(1, 0, o.spectrum.data(), &o.d[0], &o.d[4], c); }, kQuery, -1, kOneReadMs},
  {"zyrakNSpecDataReadUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakNSpecDataReadUSB(2, 10, 0, o.spectrum.data(), c); }, kQuery, -1, 2 * kOneReadMs},
  {"zyrakNSpecDataReadUSB_0", kType3, 1, [](Outputs& o, int32_t c) { return zyrakNSpecDataReadUSB_0(2, 0, 0, o.spectrum.data(), &o.d[0], &o.d[4], c); }, kQuery, -1, 2 * kOneReadMs},
  {"zyrakDataReadUSB1", kType3, 1, [](Outputs& o, int32_t c) { return zyrakDataReadUSB1(2, 0, o.spectrum.data(), &o.d[0], &o.d[4], c); }, kQuery, -1, 2 * kOneReadMs},
  {"zyrakAveDataReadUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakAveDataReadUSB(3, 0, o.spectrum.data(), c); }, kQuery, -1, kOneReadMs},
  {"zyrakReadResultUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakReadResultUSB(0, 2, 2, 3, o.spectrum.data(), c); }, kQuery, -99, kOneReadMs},
  {"zyrakDSPDataReadUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakDSPDataReadUSB(2, 0, 0, 0, o.spectrum.data(), c); }, kQuery, -1, kOneReadMs},
  {"zyrakDSPDataReadUSB_0", kType3, 1, [](Outputs& o, int32_t c) { return zyrakDSPDataReadUSB_0(2, 0, 0, 0, o.spectrum.data(), &o.d[0], &o.d[1], c); }, kQuery, -1, kOneReadMs},
  {"zyrakSendCmd4Int", kType3, 1, [](Outputs&, int32_t c) { return zyrakSendCmd4Int(0, c); }, kCommand},
  {"zyrakGetDataUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakGetDataUSB(o.spectrum.data(), c); }, kQuery, -1, kOneReadMs},
  // Low-noise mode and the tables in the instrument's memory.
  {"zyrakSetLowNoiseModeUSB", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetLowNoiseModeUSB(1, c); }, kQuery, -1, kWholeDumpMs},
  {"zyrakSetLowNoiseCalibModeUSB", kType3, 1, [](Outputs&, int32_t c) { return zyrakSetLowNoiseCalibModeUSB(1, c); }, kCommand},
  {"zyrakReadCCDBitmapUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakReadCCDBitmapUSB(0, o.b.data(), 10, c); }, kQuery, -1, kWholeDumpMs},
  {"zyrakWriteCCDBitmapUSB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakWriteCCDBitmapUSB(0, o.b.data(), 10, c); }, kQuery, -1, kWholeDumpMs},
  {"zyrakReadRatio3USB", kType3, 1, [](Outputs& o, int32_t c) { return zyrakReadRatio3USB(o.d.data(), 2, c); }, kQuery, -1, kWholeDumpMs},
  {"zyrakReadRatio3USB_LowNoise", kType3, 1, [](Outputs& o, int32_t c) { return zyrakReadRatio3USB_LowNoise(o.d.data(), 2, c); }, kQuery, -1, kWholeDumpMs},
  {"zyrakWriteRatio3USB", kType3, 1, [](Outputs&, int32_t c) { return zyrakWriteRatio3USB(kRatios, 2, c); }, kQuery, -1, kWholeDumpMs},
  {"zyrakWriteRatio3USB_LowNoise", kType3, 1, [](Outputs&, int32_t c) { return zyrakWriteRatio3USB_LowNoise(kRatios, 2, c); }, kQuery, -1, kWholeDumpMs},
  {"zyrakReadRatio3USB_Byte", kType3, 1, [](Outputs& o, int32_t c) { return zyrakReadRatio3USB_Byte(o.b.data(), 8, c); }, kQuery, -1, kWholeDumpMs},
  {"zyrakWriteRatio3USB_Byte", kType3, 1, [](Outputs& o, int32_t c) { return zyrakWriteRatio3USB_Byte(o.b.data(), 8, c); }, kQuery, -1, kWholeDumpMs},
  // Readying and the device link.
  {"zyrakTestUSB", kType3, 1, [](Outputs&, int32_t c) { return zyrakTestUSB(0, kPixels, 1, c, 0); }, kCommand},
  // Without discovery there is nothing to reconnect: 0 (nothing done) at load.
  {"ReconnectDevice", kType3, 1, [](Outputs&, int32_t c) { return ReconnectDevice(c); }, kUnpluggedAfterReady | kEmptyChannel},
};
// clang-format on

struct Column {
  const char* name;
  // A single Fault bit, tested against each row's faults mask.
  Fault fault;
};

// Each instance runs the whole table under one Fault; SimBench provides sim, clock, lib, Inst,
// Instrument and FreshBench.
class FaultMatrix : public SimBench, public ::testing::WithParamInterface<Column> {
 protected:
  // The bench for one row under this column's fault; the channel to call.
  int32_t Prepare(const Row& row, Fault fault) {
    // Starts from the product's configuration and overrides mode and pixel count so the later
    // readying call matches the simulated instrument.
    sim::InstrumentConfig c = Instrument(row.product);
    c.model = row.mode;
    c.pixels = kPixels;
    // Unplugged at load is the only column that skips readying: the instrument is added with the
    // fault, and channel 0 is returned.
    if (fault == kUnpluggedAtLoad) {
      c.fault = sim::Fault::Unplugged;
      sim->Add(c);
      return 0;
    }
    sim->Add(c);
    // Readying must succeed before the fault goes in, or the row would exercise readying's failure
    // instead of its own; a mismatch is reported, but the row still runs.
    EXPECT_EQ(zyrakTestUSB(0, kPixels, row.mode, 0, 0), 1);
    confirm_.Attach(lib->ui);  // identity changes are confirmed: the packets must go
    // kEmptyChannel falls to default: the instrument stays healthy and only the returned channel
    // changes.
    switch (fault) {
      case kUnpluggedAfterReady: Inst(0).Unplug(); break;
      case kStalled: Inst(0).SetFault(sim::Fault::Stall); break;
      case kSilent: Inst(0).SetFault(sim::Fault::Silent); break;
      default: break;
    }
    return fault == kEmptyChannel ? kEmpty : 0;
  }

  // A member, so it stays attached while the row's call runs after Prepare has returned.
  MessageRecorder confirm_;
};

// All rows run inside one test per column; a failing row is named through SCOPED_TRACE rather than
// by the test name.
TEST_P(FaultMatrix, EveryCommandFailsLeavesItsOutputsAndReturnsInTime) {
  const Fault fault = GetParam().fault;
  size_t ran = 0;
  for (const Row& row : kRows) {
    // Skips rows whose mask lacks this column's bit, e.g. a kCommand row under kSilent, since 1 |
    // 2 | 4 | 16 has no 8.
    if ((row.faults & fault) == 0) continue;
    // Each row gets a fresh bench, so a fault or state left by the previous row cannot carry into
    // it.
    FreshBench();
    SCOPED_TRACE(row.name);
    const int32_t ch = Prepare(row, fault);
    // A fatal failure raised during preparation ends the column rather than running further rows
    // on a broken bench.
    if (::testing::Test::HasFatalFailure()) return;
    // Built after Prepare and right before the call, so it and the reference Outputs() hold the
    // same fill.
    Outputs out;
    // Only the call is timed; readying and fault setup before it do not count against the budget.
    const double t0 = clock->NowMs();
    const int32_t r = row.call(out, ch);
    const double took = clock->NowMs() - t0;
    // Refused by the entry steps (nothing on the bus, nothing on the
    // channel) the code is the frame's -1; a failed transfer gives the row's.
    const int32_t want = fault == kUnpluggedAtLoad || fault == kEmptyChannel ? -1 : row.failure;
    // Example: zyrakReadResultUSB under kStalled must give -99, but under kEmptyChannel -1.
    EXPECT_EQ(r, want);
    EXPECT_TRUE(out == Outputs()) << "an output was written";
    // An upper bound only: a call that fails at once passes.
    EXPECT_LE(took, row.budgetMs);
    ++ran;
  }
  // Guards against the mask filter skipping nearly the whole table, which would let a column pass
  // with almost nothing run.
  EXPECT_GT(ran, 50u);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix,
                         ::testing::Values(Column{"UnpluggedAtLoad", kUnpluggedAtLoad},
                                           Column{"UnpluggedAfterReadying", kUnpluggedAfterReady},
                                           Column{"Stalled", kStalled}, Column{"Silent", kSilent},
                                           Column{"NoInstrumentOnTheChannel", kEmptyChannel}),
                         [](const ::testing::TestParamInfo<Column>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zyrak::testing
