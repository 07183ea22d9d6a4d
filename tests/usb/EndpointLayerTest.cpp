// The endpoint layer over the simulated driver: request blocks, time-outs and
// aborts, opening.
#include <gtest/gtest.h>

#include <array>

#include "SimBench.h"
#include "sim/SimInstrument.h"
#include "usb/CUsbDevice.h"
#include "platform/IoctlCodes.h"
#include "platform/RequestBlock.h"

namespace zyrak::testing {
namespace {

using UsbLayer = SimBench;

// Every field gets distinct byte values, so a field written at the wrong offset or in the wrong
// order changes the 38-byte image. ReadFrom must give the values back.
TEST(RequestBlockTest, LaysOutEveryFieldLittleEndian) {
  RequestBlock rb;
  rb.bmRequestType = 0xC1;
  rb.bRequest = 0x22;
  rb.wValue = 0x3344;
  rb.wIndex = 0x5566;
  rb.wLength = 0x7788;
  rb.timeoutSeconds = 0x0A0B0C0D;
  rb.endpointAddress = 0x86;
  rb.ntStatus = 0x11223344;
  rb.usbdStatus = 0xC0000004;
  rb.isoPacketOffset = 1;
  rb.isoPacketLength = 2;
  rb.dataOffset = 38;
  rb.dataLength = 0x01020304;
  std::array<uint8_t, 38> b{};
  rb.WriteTo(b.data());
  const std::array<uint8_t, 38> expected = {
      0xC1, 0x22, 0x44, 0x33, 0x66, 0x55, 0x88, 0x77, 0x0D, 0x0C, 0x0B, 0x0A, 0x00, 0x86, 0x44, 0x33, 0x22, 0x11, 0x04,
      0x00, 0x00, 0xC0, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x26, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(b, expected);
  const RequestBlock back = RequestBlock::ReadFrom(b.data());
  EXPECT_EQ(back.wLength, 0x7788);
  EXPECT_EQ(back.usbdStatus, 0xC0000004u);
}

TEST_F(UsbLayer, ControlTimeOutIsSentInWholeSecondsWithAtLeastOne) {
  PlugOne();
  CUsbDevice dev(*sim, *clock, kInstrumentClass);
  ASSERT_TRUE(dev.IsOpen());
  CCyControlEndPoint& ep = *dev.ControlEndPt;
  const struct {
    uint32_t ms, seconds;
  } cases[] = {{0, 0}, {1, 1}, {500, 1}, {999, 1}, {1000, 1}, {2500, 2}, {10000, 10}};
  // Milliseconds are divided down to whole seconds, but any non-zero time-out gives at least 1. So
  // 999 ms gives 1, not 0, and 2500 ms gives 2, while 0 stays 0.
  for (auto c : cases) {
    ep.TimeOut = c.ms;
    EXPECT_EQ(ep.BlockFor(8).timeoutSeconds, c.seconds) << c.ms << " ms";
  }
  // And on the wire: a vendor request of 4 bytes with value and index. The
  // request carries a command packet; its bytes are only there to be seen on
  // the wire, and the firmware knows no opcode 9.
  SendsUnknownOpcodes({9});
  ep.TimeOut = 500;
  ep.Target = 0;
  ep.ReqType = 2;
  ep.Direction = 0;
  ep.ReqCode = 0x46;
  ep.Value = 0x0102;
  ep.Index = 0x0304;
  sim->ClearRequests();
  std::array<uint8_t, 4> data = {9, 8, 7, 6};
  int32_t len = 4;
  EXPECT_TRUE(ep.TransferData(data.data(), len));
  EXPECT_EQ(len, 4);
  const auto& req = sim->Requests().back();
  EXPECT_EQ(req.code, ioctl::kControlTransfer);
  // The request is the 38-byte block followed directly by the 4 data bytes 9, 8, 7, 6.
  const std::array<uint8_t, 42> expected = {0x40, 0x46, 0x02, 0x01, 0x04, 0x03, 0x04, 0, 1, 0, 0, 0, 0, 0,
                                            0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0,
                                            0,    0,    38,   0,    0,    0,    4,    0, 0, 0, 9, 8, 7, 6};
  ASSERT_EQ(req.in.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), req.in.begin()));
}

// The instrument was sent no command, so the read can only time out. The wait runs on the test
// clock, which advances by exactly the 250 ms time-out. After that comes one abort of that pipe,
// carrying only the bulk-in address.
TEST_F(UsbLayer, BulkInTimeOutAbortsThatEndpointAndFails) {
  PlugOne();
  CUsbDevice dev(*sim, *clock, kInstrumentClass);
  ASSERT_NE(dev.BulkInEndPt, nullptr);
  dev.BulkInEndPt->TimeOut = 250;
  sim->ClearRequests();
  std::array<uint8_t, 64> buf{};
  int32_t len = 64;
  const double t0 = clock->NowMs();
  EXPECT_FALSE(dev.BulkInEndPt->TransferData(buf.data(), len));  // nothing was asked
  // A failed transfer reports no bytes moved.
  EXPECT_EQ(len, 0);
  EXPECT_DOUBLE_EQ(clock->NowMs() - t0, 250.0);
  ASSERT_EQ(sim->Requests().size(), 2u);
  EXPECT_EQ(sim->Requests()[0].code, ioctl::kDirectTransfer);
  EXPECT_EQ(sim->Requests()[1].code, ioctl::kAbortPipe);
  EXPECT_EQ(sim->Requests()[1].in, std::vector<uint8_t>{sim::kBulkInAddress});
  EXPECT_EQ(Inst(0).AbortRequests(), 1u);
}

// In direct mode the block is all zeros except byte 13, the endpoint address. The 64 data bytes
// travel through the request's output buffer.
TEST_F(UsbLayer, DirectDataRequestsCarryOnlyTheEndpointAddress) {
  PlugOne();
  CUsbDevice dev(*sim, *clock, kInstrumentClass);
  sim->ClearRequests();
  std::array<uint8_t, 64> pkt{};
  pkt[0] = 71;
  int32_t len = 64;
  EXPECT_TRUE(dev.BulkOutEndPt->TransferData(pkt.data(), len));
  EXPECT_EQ(len, 64);
  const auto& req = sim->Requests().back();
  EXPECT_EQ(req.code, ioctl::kDirectTransfer);
  std::array<uint8_t, 38> block{};
  block[13] = sim::kBulkOutAddress;
  ASSERT_EQ(req.in.size(), 38u);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), req.in.begin()));
  EXPECT_EQ(req.outSize, 64u);
}

TEST_F(UsbLayer, BufferedModeCopiesTheAnswerFromBehindTheBlock) {
  PlugOne();
  CUsbDevice dev(*sim, *clock, kInstrumentClass);
  dev.BulkOutEndPt->XferMode = CCyUSBEndPoint::kModeBuffered;
  dev.BulkInEndPt->XferMode = CCyUSBEndPoint::kModeBuffered;
  std::array<uint8_t, 64> pkt{};
  pkt[0] = 72;  // warm-up query
  int32_t len = 64;
  ASSERT_TRUE(dev.BulkOutEndPt->TransferData(pkt.data(), len));
  // The 0xAA fill shows whether the answer was copied back over it: byte 0 comes back 0.
  pkt.fill(0xAA);
  len = 64;
  ASSERT_TRUE(dev.BulkInEndPt->TransferData(pkt.data(), len));
  EXPECT_EQ(len, 64);
  EXPECT_EQ(pkt[0], 0);
  EXPECT_EQ(sim->Requests().back().code, ioctl::kBufferedTransfer);
}

TEST_F(UsbLayer, OpenFindsTheEndpointsAndResetsTheirTimeOuts) {
  PlugOne();
  CUsbDevice dev(*sim, *clock, kInstrumentClass);
  ASSERT_TRUE(dev.IsOpen());
  EXPECT_EQ(dev.VendorID, 0x7A2E);
  EXPECT_EQ(dev.ProductID, 0x2ED0);
  EXPECT_EQ(dev.BulkOutEndPt->Address, sim::kBulkOutAddress);
  EXPECT_EQ(dev.BulkInEndPt->Address, sim::kBulkInAddress);
  EXPECT_EQ(dev.InterruptInEndPt->Address, sim::kInterruptInAddress);
  // The instrument has no interrupt-out endpoint, so that member stays null.
  EXPECT_EQ(dev.InterruptOutEndPt, nullptr);
  EXPECT_EQ(dev.BulkInEndPt->MaxPktSize, 512);
  EXPECT_EQ(dev.ControlEndPt->MaxPktSize, 64);
  EXPECT_TRUE(dev.bHighSpeed);
  EXPECT_EQ(dev.Product, dev.DeviceName);
  // Reopening an open device puts every time-out back to 10000 ms, whatever was set before.
  dev.BulkInEndPt->TimeOut = 3;
  ASSERT_TRUE(dev.Open(0));
  EXPECT_EQ(dev.BulkInEndPt->TimeOut, 10000u);
}

// The same instrument reports 512 for bulk-in at high speed. With bcdUsb 3.0 its packet size is
// multiplied to 1024.
TEST_F(UsbLayer, SuperSpeedCompanionsMultiplyThePacketSize) {
  auto c = Instrument(kType3);
  c.bcdUsb = 0x0300;
  sim->Add(c);
  CUsbDevice dev(*sim, *clock, kInstrumentClass);
  ASSERT_TRUE(dev.IsOpen());
  EXPECT_TRUE(dev.bSuperSpeed);
  EXPECT_EQ(dev.BulkInEndPt->MaxPktSize, 1024);
}

TEST_F(UsbLayer, OpenBeyondTheCountTouchesNothingElse) {
  Plug({Instrument(0x2ED0), Instrument(0x2ED1)});
  // Built closed. Indexes 0 and 1 exist, so Open(2) must fail before it sends any request or
  // creates any endpoint.
  CUsbDevice dev(*sim, *clock, kInstrumentClass, /*open=*/false);
  sim->ClearRequests();
  EXPECT_FALSE(dev.Open(2));
  EXPECT_TRUE(sim->Requests().empty());
  EXPECT_EQ(dev.BulkInEndPt, nullptr);
  EXPECT_EQ(dev.ControlEndPt, nullptr);
}

}  // namespace
}  // namespace zyrak::testing
