// The request block as libusb sees it, with no bus involved.
#include "platform/libusb/RequestMapping.h"

#include <gtest/gtest.h>
#include <libusb.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "usb/ByteOrder.h"
#include "platform/RequestBlock.h"

namespace zyrak::libusb {
namespace {

// Serialises the request block into the first kRequestBlockSize bytes, followed by dataBytes
// zeroed bytes of data stage.
std::vector<uint8_t> Block(const RequestBlock& rb, size_t dataBytes) {
  std::vector<uint8_t> b(kRequestBlockSize + dataBytes, 0);
  rb.WriteTo(b.data());
  return b;
}

// Seconds are multiplied by 1000. Zero takes the default instead. 4294967 × 1000 = 4294967000
// still fits in 32 bits, while 0xFFFFFFFF × 1000 would not and is held at UINT_MAX.
TEST(ControlTimeout, SecondsBecomeMillisecondsAndNoLimitIsCapped) {
  const struct {
    uint32_t seconds;
    unsigned ms;
  } cases[] = {
      {0, kDefaultControlTimeoutMs},  // libusb would wait for ever
      {1, 1000},
      {10, 10000},
      {4294967, 4294967000u},  // the layer's "no limit" (0xFFFFFFFF ms / 1000)
      {0xFFFFFFFFu, UINT_MAX}, // saturates instead of wrapping to a short wait
  };
  for (const auto& c : cases) EXPECT_EQ(ControlTimeoutMs(c.seconds), c.ms) << c.seconds;
}

TEST(ParseControl, ReadsTheSetupFromTheBlock) {
  RequestBlock rb;
  rb.bmRequestType = 0xC0;  // vendor, device to host
  rb.bRequest = 0xB3;
  rb.wValue = 0x1234;
  rb.wIndex = 0xABCD;
  rb.wLength = 16;
  rb.timeoutSeconds = 2;
  auto b = Block(rb, 16);
  // The same buffer serves as both in and out here. The two seconds of timeout become 2000 ms, and
  // the set high bit of 0xC0 makes it device to host.
  const auto s = ParseControl(b, b);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->requestType, 0xC0);
  EXPECT_EQ(s->request, 0xB3);
  EXPECT_EQ(s->value, 0x1234);
  EXPECT_EQ(s->index, 0xABCD);
  EXPECT_EQ(s->length, 16);
  EXPECT_EQ(s->timeoutMs, 2000u);
  EXPECT_TRUE(s->toHost);
}

// The length is the smaller of wLength and the data bytes in the buffer the stage uses.
TEST(ParseControl, DataStageNeverExceedsItsBuffer) {
  RequestBlock rb;
  rb.wLength = 64;
  // Host to device: the data comes from `in`, however large `out` is.
  rb.bmRequestType = 0x40;
  auto in = Block(rb, 3);
  std::vector<uint8_t> out(kRequestBlockSize + 100);
  // Host to device: wLength is 64 but `in` carries only 3 bytes after the block, so the length is
  // 3.
  auto s = ParseControl(in, out);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->toHost);
  EXPECT_EQ(s->length, 3);
  // Device to host: the data goes into `out`.
  rb.bmRequestType = 0xC0;
  in = Block(rb, 100);
  out.assign(kRequestBlockSize + 5, 0);
  // Device to host: `out` has room for only 5 bytes after the block, so the 64 requested shrink to
  // 5 even though `in` carries 100.
  s = ParseControl(in, out);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->length, 5);
}

// Either buffer shorter than one block is refused, whatever the direction.
TEST(ParseControl, RefusesBuffersShorterThanTheBlock) {
  std::vector<uint8_t> full(kRequestBlockSize), shorter(kRequestBlockSize - 1);
  EXPECT_FALSE(ParseControl(shorter, full));
  EXPECT_FALSE(ParseControl(full, shorter));
  EXPECT_TRUE(ParseControl(full, full));
}

// The set high bit of 0x82 makes this an IN endpoint. The data lands right after the block in the
// same buffer, and the status pointer aims into the block at kRequestBlockUsbdStatus.
TEST(ParseData, BufferedInReadsBehindTheBlockAndReportsStatusInPlace) {
  RequestBlock rb;
  rb.endpointAddress = 0x82;
  auto b = Block(rb, 512);
  const auto r = ParseData(true, b, b);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->endpoint, 0x82);
  EXPECT_TRUE(r->toHost());
  EXPECT_EQ(r->offset, kRequestBlockSize);
  EXPECT_EQ(r->buffer.data(), b.data() + kRequestBlockSize);
  EXPECT_EQ(r->buffer.size(), 512u);
  EXPECT_EQ(r->usbdStatus, b.data() + kRequestBlockUsbdStatus);
  EXPECT_TRUE(r->copyFrom.empty());
}

TEST(ParseData, BufferedOutUsesTheSharedBlockOrCopiesAForeignOne) {
  RequestBlock rb;
  rb.endpointAddress = 0x01;
  auto b = Block(rb, 64);
  auto r = ParseData(true, b, b);  // the layer's case: one block both ways
  ASSERT_TRUE(r);
  EXPECT_EQ(r->buffer.data(), b.data() + kRequestBlockSize);
  EXPECT_EQ(r->buffer.size(), 64u);
  EXPECT_TRUE(r->copyFrom.empty());

  // `in` need not outlive the call, so the transfer must take a copy.
  std::vector<uint8_t> out(kRequestBlockSize);
  // `out` holds only a block, so the transfer has no buffer in it. The 64 data bytes are
  // referenced from `in` as copyFrom instead.
  r = ParseData(true, b, out);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->buffer.empty());
  EXPECT_EQ(r->copyFrom.data(), b.data() + kRequestBlockSize);
  EXPECT_EQ(r->copyFrom.size(), 64u);
}

// Direct mode reads the block from `in` and uses all of `out` as data from offset 0.
TEST(ParseData, DirectUsesTheCallersBufferWhole) {
  RequestBlock rb;
  rb.endpointAddress = 0x86;
  auto block = Block(rb, 0);
  std::vector<uint8_t> data(4096);
  const auto r = ParseData(false, block, data);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->endpoint, 0x86);
  EXPECT_EQ(r->offset, 0u);
  EXPECT_EQ(r->buffer.data(), data.data());
  EXPECT_EQ(r->buffer.size(), data.size());
  EXPECT_EQ(r->usbdStatus, nullptr);  // no block in `out` to report into
}

// Buffered mode needs a whole block in both buffers, and direct mode only in `in`.
TEST(ParseData, RefusesBlocksThatDoNotFit) {
  std::vector<uint8_t> shorter(kRequestBlockSize - 1), full(kRequestBlockSize), none;
  EXPECT_FALSE(ParseData(false, shorter, full));
  EXPECT_FALSE(ParseData(true, shorter, full));
  EXPECT_FALSE(ParseData(true, full, shorter));
  EXPECT_TRUE(ParseData(false, full, none));  // a zero-length direct transfer is fine
}

// The byte count is the data offset plus the bytes moved. From the second case the block is 38
// bytes, so 38 + 64 = 102.
TEST(BytesReported, CountsTheBlockAheadOfTheData) {
  EXPECT_EQ(BytesReported(kRequestBlockSize, 64), 102u);
  EXPECT_EQ(BytesReported(kRequestBlockSize, 0), 38u);
  EXPECT_EQ(BytesReported(0, 2048), 2048u);
}

// Several distinct libusb failures (pipe, access, other) all collapse to the generic failure.
TEST(ErrorMapping, LibusbErrorsBecomeTheSystemErrorsTheLayerKnows) {
  const struct {
    int libusb;
    uint32_t sys;
  } errors[] = {
      {LIBUSB_SUCCESS, syserr::kNone},
      {LIBUSB_ERROR_NO_DEVICE, syserr::kDeviceNotConnected},
      {LIBUSB_ERROR_NOT_FOUND, syserr::kDeviceNotConnected},
      {LIBUSB_ERROR_TIMEOUT, syserr::kSemTimeout},
      {LIBUSB_ERROR_INVALID_PARAM, syserr::kInvalidParameter},
      {LIBUSB_ERROR_PIPE, syserr::kGenFailure},
      {LIBUSB_ERROR_ACCESS, syserr::kGenFailure},
      {LIBUSB_ERROR_OTHER, syserr::kGenFailure},
  };
  for (const auto& e : errors) EXPECT_EQ(SystemError(e.libusb), e.sys) << e.libusb;

  const struct {
    int status;
    uint32_t sys;
  } statuses[] = {
      {LIBUSB_TRANSFER_COMPLETED, syserr::kNone},
      {LIBUSB_TRANSFER_CANCELLED, syserr::kOperationAborted},
      {LIBUSB_TRANSFER_NO_DEVICE, syserr::kDeviceNotConnected},
      {LIBUSB_TRANSFER_TIMED_OUT, syserr::kSemTimeout},
      {LIBUSB_TRANSFER_STALL, syserr::kGenFailure},
      {LIBUSB_TRANSFER_OVERFLOW, syserr::kGenFailure},
      {LIBUSB_TRANSFER_ERROR, syserr::kGenFailure},
  };
  for (const auto& s : statuses) EXPECT_EQ(SystemErrorForStatus(s.status), s.sys) << s.status;
}

// SuperSpeed and SuperSpeed+ share code 4. A version word packs major, minor and micro one byte
// each, so 1, 0, 26 gives 0x0001001A. A part above 255 is held at 0xFF, not wrapped: 300 gives
// 0xFF, not 0x2C.
TEST(DeviceFacts, SpeedAndVersionWords) {
  EXPECT_EQ(SpeedCode(LIBUSB_SPEED_HIGH), 2u);
  EXPECT_EQ(SpeedCode(LIBUSB_SPEED_SUPER), 4u);
  EXPECT_EQ(SpeedCode(LIBUSB_SPEED_SUPER_PLUS), 4u);
  EXPECT_EQ(SpeedCode(LIBUSB_SPEED_FULL), 1u);
  EXPECT_EQ(SpeedCode(LIBUSB_SPEED_UNKNOWN), 0u);
  EXPECT_EQ(VersionWord(1, 0, 26), 0x0001001Au);
  EXPECT_EQ(VersionWord(1, 2, 300), 0x000102FFu);  // a byte per part, never spilling over
}

// Bus comes first, then the port path compared element by element with a prefix first, then the
// address. On bus 1: {1,4}/20, then {2}/5 and {2}/12 ordered by address, then {2,1}/9. Bus 2 comes
// last.
TEST(BusPosition, OrdersByBusThenPortPathThenAddress) {
  std::vector<BusPosition> found = {
      {2, {1}, 3},
      {1, {2, 1}, 9},
      {1, {2}, 12},
      {1, {1, 4}, 20},
      {1, {2}, 5},
  };
  std::sort(found.begin(), found.end());
  const std::vector<std::pair<uint8_t, uint8_t>> expected = {{1, 20}, {1, 5}, {1, 12}, {1, 9}, {2, 3}};
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].bus, expected[i].first) << i;
    EXPECT_EQ(found[i].address, expected[i].second) << i;
  }
}

// At most size - 1 characters are copied, with zeros after them. A 6-byte buffer keeps "ZYRAK" and
// a NUL, and a null name zeroes every byte.
TEST(PutName, PadsWithZerosAndAlwaysTerminates) {
  std::vector<uint8_t> out(6, 0xEE);
  PutName("ZYRAK spectrometer", out);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data())), "ZYRAK");
  PutName("ab", out);
  EXPECT_EQ(out, (std::vector<uint8_t>{'a', 'b', 0, 0, 0, 0}));
  PutName(nullptr, out);
  EXPECT_EQ(out, std::vector<uint8_t>(6, 0));
}

}  // namespace
}  // namespace zyrak::libusb
