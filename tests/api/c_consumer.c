/* A C application of the library: the header compiles as C11 and the shared
   library links and answers on the default simulated bench. */
#include <stdio.h>
#include <string.h>

#include "zyrakusb.h"

int main(void) {
  if (zyrakUseSimulator(NULL) != 1) return 1;
  if (GetInitFlag() != 0) return 2;
  if (InitDevices() != 1 || GetDeviceCount() != 1) return 3;
  int32_t type = 0;
  if (GetUSBType(&type, 0) != 1 || type != 3) return 4;
  char name[33] = {0};
  if (GetDeviceName(0, name) != 1 || strlen(name) == 0) return 5;
  if (zyrakSoftReset(0) != 1) return 6;
  printf("ok %s\n", name);
  return 0;
}
