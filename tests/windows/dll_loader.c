/* An application that knows zyrakusb.dll only by its name: it loads it,
   looks up every published export (the decorated-only ones of 32-bit Windows
   under their decorated names) and reads one spectrum from the simulated
   bench (ZYRAK_SIMULATOR=1). */
#include <stdio.h>
#include <windows.h>

#include "zyrakusb.h"
#include "PublishedNames.h"

typedef int32_t(ZYRAK_CALL* TestUsbFn)(int32_t, int32_t, int32_t, int32_t, int32_t);
typedef int32_t(ZYRAK_CALL* SetTimeFn)(int32_t, int32_t);
typedef int32_t(ZYRAK_CALL* ReadFn)(int32_t, uint16_t*, int32_t);
typedef int32_t(ZYRAK_CALL* ChannelFn)(int32_t);
typedef int32_t(ZYRAK_CALL* VoidFn)(void);

static FARPROC Find(HMODULE dll, const char* name) {
  FARPROC f = GetProcAddress(dll, name);
  if (f == NULL) fprintf(stderr, "dll_loader: %s not found (error %lu)\n", name, (unsigned long)GetLastError());
  return f;
}

int main(void) {
  HMODULE dll = LoadLibraryA("zyrakusb.dll");
  if (dll == NULL) {
    fprintf(stderr, "dll_loader: LoadLibrary(zyrakusb.dll) failed (error %lu)\n", (unsigned long)GetLastError());
    return 1;
  }
  size_t count = sizeof kPublishedNames / sizeof kPublishedNames[0], found = 0;
  for (size_t i = 0; i < count; ++i)
    if (Find(dll, kPublishedNames[i]) != NULL) ++found;
  if (found != count) return 2;
  printf("resolved %u exports by name\n", (unsigned)found);

  /* Function pointers come back as FARPROC; each is converted to its own type. */
  VoidFn initDevices = (VoidFn)(void (*)(void))Find(dll, "InitDevices");
  TestUsbFn testUsb = (TestUsbFn)(void (*)(void))Find(dll, "zyrakTestUSB");
  SetTimeFn setTime = (SetTimeFn)(void (*)(void))Find(dll, "zyrakSetTimeUSB");
  ReadFn read = (ReadFn)(void (*)(void))Find(dll, "zyrakDataReadUSB");
  ChannelFn closeUsb = (ChannelFn)(void (*)(void))Find(dll, "zyrakCloseUSB");
  if (initDevices() != 1) return 3;
  if (testUsb(1, 2048, 1, 0, 0) != 1) return 4;
  if (setTime(50, 0) != 50) return 5;
  static uint16_t spectrum[2048];
  const int32_t pixels = read(0, spectrum, 0);
  if (pixels != 2048) {
    fprintf(stderr, "dll_loader: read returned %d\n", (int)pixels);
    return 6;
  }
  unsigned lit = 0;
  for (int i = 0; i < pixels; ++i)
    if (spectrum[i] != 0) ++lit;
  if (lit == 0) return 7;
  printf("spectrum of %d pixels\n", (int)pixels);
  closeUsb(0);
  FreeLibrary(dll);
  return 0;
}
