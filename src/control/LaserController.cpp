#include "control/LaserController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Library.h"
#include "core/Status.h"
#include "eeprom/IdentityRegisters.h"
#include "usb/ByteOrder.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"

namespace zyrak::control {

LaserPort LaserPortOf(Library& lib, int32_t ch) {
  return LaserPort{{PortOf(lib, ch)}, lib.laserPacket, lib.sharedPacket, lib.control.frontEnd};
}

namespace {

constexpr int32_t kFailed = -1;

// Parameter addresses on the board and the matching identity-block bytes.
constexpr uint8_t kParamRange = 16, kParamPower = 20, kParamIo = 22;
constexpr uint8_t kParamTimeSmh = 9, kParamTimeDays = 30, kParamCal = 64;
constexpr size_t kIdRange = 26, kIdPower = 30, kIdIo = 32, kIdCal = 34, kIdTime = 45, kIdRangeHigh = 28;

// Control register 25 and its ADC select for inputs 1..5.
constexpr uint8_t kControlRegister = 25;
constexpr uint8_t kAdcSelect[] = {2, 3, 4, 5, 1};
constexpr uint8_t kAdcHigh[] = {8, 9, 10, 11, 7};

bool IsBoardType(const ChannelRow& row) { return DialectOf(row).laserBoard; }

// Opcode 16 into the laser packet; false when no answer came.
bool ReadParameters(LaserPort c, uint8_t address) {
  Packet& p = c.laser;
  p[0] = op::kReadRegisters;
  p[1] = address;
  return AskPacket(c, p.data());
}

// False when the packet did not go out.
bool WriteParameters(LaserPort c, uint8_t address, const uint8_t* data, uint8_t count) {
  Packet& p = c.laser;
  p[0] = op::kWriteRegisters;
  p[1] = address;
  p[2] = count;
  std::memcpy(&p[3], data, count);
  return SendPacket(c, p.data());
}

bool WriteWords(LaserPort c, uint8_t address, const uint16_t* words, size_t n) {
  uint8_t bytes[16];
  for (size_t i = 0; i < n; ++i) PutBe16(&bytes[2 * i], words[i]);
  return WriteParameters(c, address, bytes, static_cast<uint8_t>(2 * n));
}

// The identity block into the shared packet (opcode 12); false when the
// request did not go out or no answer came, so a stale packet is never taken
// for the block.
bool FetchIdentity(LaserPort c) {
  Packet& p = c.shared;
  p[0] = op::kReadIdentity;
  return AskPacket(c, p.data());
}

// The shared packet back as the identity block (opcode 13); false when it did
// not go out.
bool StoreIdentity(LaserPort c) {
  const TransferWatch watch(c.row.link);
  eeprom::WriteIdentityBlock(c, c.shared);
  return !watch.Failed();
}

// Read, change bytes [at, at + 2n) to the words, send back as opcode 13.
int32_t PatchIdentityWords(LaserPort c, size_t at, const uint16_t* words, size_t n) {
  if (!FetchIdentity(c)) return kFailed;
  for (size_t i = 0; i < n; ++i) PutBe16(&c.shared[at + 2 * i], words[i]);
  return StoreIdentity(c) ? 1 : kFailed;
}

int32_t WriteWordsEither(LaserPort c, uint8_t address, size_t idAt, const uint16_t* words, size_t n) {
  if (IsBoardType(c.row)) return WriteWords(c, address, words, n) ? 1 : kFailed;
  return PatchIdentityWords(c, idAt, words, n);
}

// Reads n words from the board's parameters or the identity block.
bool ReadWordsEither(LaserPort c, uint8_t address, size_t idAt, uint16_t* words, size_t n) {
  const bool board = IsBoardType(c.row);
  if (!(board ? ReadParameters(c, address) : FetchIdentity(c))) return false;
  const uint8_t* src = board ? c.laser.data() : c.shared.data() + idAt;
  for (size_t i = 0; i < n; ++i) words[i] = GetBe16(src + 2 * i);
  return true;
}

bool SameBlock(const Packet& a, const std::array<uint8_t, 64>& b) { return std::equal(a.begin() + 1, a.end(), b.begin() + 1); }
bool EmptyBlock(const Packet& a) { return std::all_of(a.begin() + 1, a.end(), [](uint8_t v) { return v == 0; }); }

// Register access: byte 1 is 1 for a read, 0 for a write. False when the
// packet did not go out.
bool SendRegisterPacket(LaserPort c, Board b, uint8_t read, uint8_t reg, uint8_t value) {
  Packet& p = c.laser;
  p[0] = static_cast<uint8_t>(b);
  p[1] = read;
  p[2] = reg;
  p[3] = value;
  return SendPacket(c, p.data());
}

struct Thermistor {
  double above, upTo, a, b, c, d;
};
constexpr Thermistor kThermistor[] = {
    {3.274, 68.6, 0.0033538646, 0.0002565409, 1.9243889e-6, 1.0969244e-7},
    {0.36036, 3.274, 0.0033540154, 0.00025627725, 2.082921e-6, 7.3003206e-8},
    {0.06831, 0.36036, 0.0033539264, 0.00025609446, 1.9621987e-6, 4.604593e-8},
    {0.01872, 0.06831, 0.003336862, 0.00024057263, -2.6687093e-6, -4.0719355e-7},
};

}  // namespace

int32_t RegisterRead(LaserPort c, Board b, uint8_t reg, uint8_t& value) {
  if (!SendRegisterPacket(c, b, 1, reg, value)) return kFailed;
  Packet& p = c.laser;
  if (ExchangePacket(c, p.data(), kFromInstrument) < 1) return kFailed;
  value = p[0];
  return 1;
}

bool RegisterWrite(LaserPort c, Board b, uint8_t reg, uint8_t value) { return SendRegisterPacket(c, b, 0, reg, value); }

bool InitializeBoard(LaserPort c, Board b) {
  if (!IsBoardType(c.row)) return true;
  FrontEndState& s = c.board;
  s.controlShadow = 0;
  const uint8_t writes[][2] = {{24, 9}, {26, 11}, {27, 0}, {28, 48}, {kControlRegister, 21}};
  for (const auto& w : writes) {
    // The board is set up in this order or not at all.
    if (!RegisterWrite(c, b, w[0], w[1])) return false;
    if (w[0] == kControlRegister) s.controlShadow = w[1];
    c.clock.Sleep(100);
  }
  return true;
}

int32_t ReadPower(LaserPort c, LaserPower& out) {
  uint16_t w[4];
  if (!ReadWordsEither(c, kParamRange, kIdRange, w, 4)) return kFailed;
  out = {w[0], w[1], w[2], w[3]};
  return 1;
}

int32_t WriteRange(LaserPort c, uint16_t low, uint16_t high) {
  const uint16_t w[] = {low, high};
  return WriteWordsEither(c, kParamRange, kIdRange, w, 2);
}
int32_t WritePower(LaserPort c, uint16_t power) { return WriteWordsEither(c, kParamPower, kIdPower, &power, 1); }
int32_t WriteIoWord(LaserPort c, uint16_t io) { return WriteWordsEither(c, kParamIo, kIdIo, &io, 1); }

double ThermistorCelsius(uint32_t count) {
  if (count == 0) return -273.0;  // no voltage: resistance beyond every range
  const double v = count * 2.28 / 1024;
  const double rho = 3.3 / v - 1;
  for (const Thermistor& t : kThermistor) {
    if (rho > t.above && rho <= t.upTo) {
      const double l = std::log(rho);
      return 1.0 / (t.a + t.b * l + t.c * l * l + t.d * l * l * l) - 273;
    }
  }
  return -273.0;
}

int32_t ReadAdc(LaserPort c, Board b, int32_t input, uint32_t& raw, double& value) {
  if (input < 1 || input > 5) return 1;
  const size_t i = static_cast<size_t>(input - 1);
  FrontEndState& s = c.board;
  // The shadow follows the register only when the register took the select.
  const uint8_t control = static_cast<uint8_t>((s.controlShadow & 0xF8) | kAdcSelect[i]);
  if (!RegisterWrite(c, b, kControlRegister, control)) return kFailed;
  s.controlShadow = control;
  c.clock.Sleep(20);
  uint8_t low = 0, high = 0;
  if (RegisterRead(c, b, input == 5 ? 3 : 4, low) < 1) return kFailed;
  if (RegisterRead(c, b, kAdcHigh[i], high) < 1) return kFailed;
  raw = high * 4u + (input == 5 ? 0u : (low >> (2 * i)) & 3u);
  if (input <= 2) value = ThermistorCelsius(raw);
  if (input == 3) value = SupplyVolts(raw);
  if (input == 4) value = 0.0;
  return 1;
}

bool WriteDac(LaserPort c, Board b, int32_t output, int32_t value) {
  if (output < 1 || output > 4) return true;
  const uint8_t reg = static_cast<uint8_t>(16 + 2 * (output - 1));
  const uint32_t v = static_cast<uint32_t>(value);
  return RegisterWrite(c, b, reg, static_cast<uint8_t>(v * 16)) &&  // low 4 bits in the upper nibble
         RegisterWrite(c, b, static_cast<uint8_t>(reg + 1), static_cast<uint8_t>(v >> 4));
}

int32_t GetPortLine(const ChannelRow& row, const FrontEndState& board, int32_t line, int32_t& bit) {
  if (!IsBoardType(row)) return 1;
  if (line < 1 || line > 4) return kFailed;
  bit = (board.portByte >> (4 - line)) & 1;
  return 1;
}

int32_t SetPortLine(const ChannelRow& row, FrontEndState& board, int32_t line, int32_t state) {
  if (!IsBoardType(row)) return 1;
  if (line < 1 || line > 4) return kFailed;
  // The port operation (3 for on, 4 for off) has no transfer: only the
  // library's copy of the port byte changes.
  if (state >= 0) board.portByte ^= static_cast<uint8_t>(0x80 >> (line - 1));
  return 1;
}

int32_t ReadCalibration(LaserPort c, uint16_t (&first)[4], uint16_t (&second)[4]) {
  uint16_t w[8];
  if (!ReadWordsEither(c, kParamCal, kIdCal, w, 8)) return kFailed;
  std::copy(w, w + 4, first);
  std::copy(w + 4, w + 8, second);
  return 1;
}

int32_t WriteCalibration(LaserPort c, const uint16_t (&first)[4], const uint16_t (&second)[4]) {
  uint16_t w[8];
  std::copy(first, first + 4, w);
  std::copy(second, second + 4, w + 4);
  return WriteWordsEither(c, kParamCal, kIdCal, w, 8);
}

int32_t ReadEmissionTime(LaserPort c, uint32_t& seconds) {
  uint32_t s, m, h, d;
  const bool board = IsBoardType(c.row);
  if (board) {
    if (!ReadParameters(c, kParamTimeSmh)) return kFailed;
    s = c.laser[0], m = c.laser[1], h = c.laser[2];
    if (!ReadParameters(c, kParamTimeDays)) return kFailed;
    d = GetBe16(&c.laser[0]);
  } else {
    if (!FetchIdentity(c)) return kFailed;
    const Packet& p = c.shared;
    s = p[kIdTime], m = p[kIdTime + 1], h = p[kIdTime + 2], d = GetBe16(&p[kIdTime + 3]);
  }
  // 64-bit sum: with up to 65,535 days the 32-bit total of the stored fields
  // would overflow; a total that does not fit the signed 32-bit result is
  // invalid like a wrong field.
  const int64_t total = s + (m + (h + 24 * static_cast<int64_t>(d)) * 60) * 60;
  if (s <= 60 && m <= 60 && h <= 24 && total <= INT32_MAX) {
    seconds = static_cast<uint32_t>(total);
    return 1;
  }
  const uint8_t zeros[5] = {};
  bool cleared = false;
  if (board) {
    cleared = WriteParameters(c, kParamTimeSmh, zeros, 3) && WriteParameters(c, kParamTimeDays, zeros, 2);
  } else {
    std::memcpy(&c.shared[kIdTime], zeros, 5);
    cleared = StoreIdentity(c);
  }
  if (!cleared) return kFailed;
  seconds = 0;
  return 1;
}

int32_t WriteEmissionTime(LaserPort c, int32_t seconds) {
  if (seconds < 0) return status::kRefused;
  const uint32_t d = static_cast<uint32_t>(seconds) / 86400;
  uint32_t rest = static_cast<uint32_t>(seconds) % 86400;
  const uint8_t h = static_cast<uint8_t>(rest / 3600);
  rest %= 3600;
  const uint8_t smhd[5] = {static_cast<uint8_t>(rest % 60), static_cast<uint8_t>(rest / 60), h,
                           static_cast<uint8_t>(d >> 8), static_cast<uint8_t>(d)};
  if (IsBoardType(c.row)) {
    const bool sent = WriteParameters(c, kParamTimeSmh, smhd, 3) && WriteParameters(c, kParamTimeDays, smhd + 3, 2);
    return sent ? 1 : kFailed;
  }
  // A guarded read-modify-write: the block carries the instrument's identity,
  // so it is written only from a copy that reads the same every time.
  ChannelRow& row = c.row;
  if (row.laserBlock == nullptr) row.laserBlock = std::make_unique<std::array<uint8_t, 64>>();
  std::array<uint8_t, 64>& copy = *row.laserBlock;
  // Up to three reads for a block that is not empty; a read that gets no
  // answer at all ends it (another would only wait as long again).
  bool got = false;
  for (int i = 0; i < 3 && !got; ++i) {
    if (!FetchIdentity(c)) return kFailed;
    got = !EmptyBlock(c.shared);
  }
  if (!got) return kFailed;
  copy = c.shared;
  for (int i = 0; i < 3; ++i)
    if (!FetchIdentity(c) || !SameBlock(c.shared, copy)) return kFailed;
  if (GetBe16(&copy[kIdRangeHigh]) == 0) return kFailed;
  std::memcpy(&copy[kIdTime], smhd, 5);
  for (int i = 0; i < 3; ++i) {
    c.shared = copy;
    if (StoreIdentity(c) && FetchIdentity(c) && SameBlock(c.shared, copy)) return 1;
  }
  return kFailed;
}

}  // namespace zyrak::control
