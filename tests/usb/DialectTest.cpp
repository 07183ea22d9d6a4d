// The dialect table: what each USB type says differently on the wire, and the
// record a channel row speaks.
#include <gtest/gtest.h>

#include "core/ChannelRow.h"
#include "core/Discovery.h"
#include "usb/Dialect.h"

namespace zyrak::testing {
namespace {

// Each row pins every field of the dialect that its product's USB type maps to, and SCOPED_TRACE
// names the product of a failing row. Two different products share type 2.
TEST(DialectTable, EachProductRangeSpeaksItsDialect) {
  struct Golden {
    uint16_t pid;
    int32_t usbType;
    bool bigEndian, framesInStart, abortOnFailure, stopByControl, bridgeText;
    EepromText text;
    CodeStore codes;
    PixelRules pixels;
  };
  const Golden rows[] = {
      {0x2EB0, 0, true, true, false, false, false, EepromText::kDialect3, CodeStore::kNone, PixelRules::kNone},
      {0x2EC3, 2, false, false, false, true, true, EepromText::kDialect2, CodeStore::kRegisters,
       PixelRules::kModeTable},
      {0x2EA8, 2, false, false, false, true, true, EepromText::kDialect2, CodeStore::kRegisters,
       PixelRules::kModeTable},  // laser controller
      {0x2ED0, 3, true, true, true, false, false, EepromText::kDialect3, CodeStore::kIdentityBlock,
       PixelRules::kDirect},
  };
  for (const Golden& g : rows) {
    SCOPED_TRACE(g.pid);
    const Dialect& d = DialectFor(UsbTypeForProduct(g.pid));
    EXPECT_EQ(d.usbType, g.usbType);
    EXPECT_EQ(d.bigEndianIntegers, g.bigEndian);
    EXPECT_EQ(d.startPacketCarriesFrames, g.framesInStart);
    EXPECT_EQ(d.abortAfterFailedRead, g.abortOnFailure);
    EXPECT_EQ(d.stopByControlRequest, g.stopByControl);
    EXPECT_EQ(d.textWhenBridged, g.bridgeText);
    EXPECT_EQ(d.eepromText, g.text);
    EXPECT_EQ(d.codeStore, g.codes);
    EXPECT_EQ(d.pixelRules, g.pixels);
  }
}

TEST(DialectTable, UnknownTypesSpeakAsTypeZeroAndRowsFollowTheirType) {
  // Compared by address: an unknown type gets the very same table entry as type 0, not a copy of
  // it.
  for (int32_t t : {-1, 1, 4, 255}) EXPECT_EQ(&DialectFor(t), &DialectFor(0)) << t;

  ChannelRow row;
  // A default row speaks type 0, and changing only usbType switches the dialect DialectOf returns.
  EXPECT_EQ(&DialectOf(row), &DialectFor(0));
  row.usbType = 3;
  EXPECT_TRUE(DialectOf(row).abortAfterFailedRead);
  row.usbType = 2;
  EXPECT_FALSE(DialectOf(row).bigEndianIntegers);
}

TEST(DialectTable, IntegersTakeTheDialectsByteOrder) {
  uint8_t be[4] = {}, le[4] = {};
  // Type 3 is big-endian and type 2 little-endian, so 0x01020304 starts with 0x01 in one buffer
  // and 0x04 in the other.
  PutDialect32(DialectFor(3), be, 0x01020304);
  PutDialect32(DialectFor(2), le, 0x01020304);
  EXPECT_EQ(be[0], 0x01);
  EXPECT_EQ(le[0], 0x04);
  // Type 0 reads big-endian, as its row in the first test says, so the first two bytes of be read
  // 0x0102.
  EXPECT_EQ(GetDialect16(DialectFor(0), be), 0x0102);
  // Type 2 reads the low byte first: le starts 04 03, which gives 0x0304.
  EXPECT_EQ(GetDialect16(DialectFor(2), le), 0x0304);
}

}  // namespace
}  // namespace zyrak::testing
