/* An application built against an installed ZYRAKUSB, using nothing but the
   installed header and library: it reads one spectrum from the simulated bench. */
#include <stdint.h>
#include <stdio.h>

#include <zyrakusb.h>

#ifndef FOUND_BY
#define FOUND_BY "?"
#endif

int main(void) {
  static uint16_t data[2 * 2048];
  if (zyrakUseSimulator(NULL) != 1 || InitDevices() != 1 || GetDeviceCount() < 1) {
    fprintf(stderr, "consumer (%s): no simulated instrument\n", FOUND_BY);
    return 1;
  }
  if (zyrakTestUSB(0, 2048, 1, 0, 0) != 1 || zyrakSetTimeUSB(5, 0) != 5) {
    fprintf(stderr, "consumer (%s): channel 0 could not be readied\n", FOUND_BY);
    return 1;
  }
  const int32_t n = zyrakDataReadUSB(0, data, 0);
  if (n != 2048 || data[1000] < 1000) {
    fprintf(stderr, "consumer (%s): the read gave %d pixels\n", FOUND_BY, (int)n);
    return 1;
  }
  printf("consumer (%s): %d pixels, pixel 1000 = %u counts\n", FOUND_BY, (int)n, (unsigned)data[1000]);
  zyrakCloseUSB(0);
  return 0;
}
