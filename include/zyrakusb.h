/*
 * zyrakusb.h - public C interface of the ZYRAKUSB driver library for USB array
 * spectrometers (CCD and InGaAs).
 *
 * Conventions that hold for the whole interface:
 *  - Every instrument is addressed by a channel number 0..31, always the last
 *    argument unless a declaration says otherwise. Channels are assigned in bus
 *    enumeration order the first time an instrument function runs discovery.
 *  - Results are 32-bit signed status codes unless a declaration says otherwise:
 *      1 / LastStatus  success of a command
 *      > 0             the quantity asked for, where a function returns one
 *      0               nothing done
 *      -1              no instrument present (also on the channel named), a
 *                      command whose packet did not go out or whose answer did
 *                      not come (outputs untouched; zyrakGetTransferOutcome
 *                      says why), a read that failed all attempts, or an
 *                      argument refused outright
 *      -2              argument value out of range, or protected identity refused
 *      -3              item selector out of range
 *      -55             channel outside 0..31
 *      -99             an ASCII exchange is already running on the library
 *    "LastStatus" is the library's running success value: 1 until
 *    zyrakGetExtStatus has read an external status byte, that byte afterwards.
 *    The numerical, colour and identification functions use their own codes,
 *    given with each declaration.
 *  - Every buffer is owned by the caller and must be large enough for what the
 *    function writes (sizes given with each declaration). Pointers the library
 *    only reads are const.
 *  - Calls are synchronous and run on the caller's thread.
 *
 * Threads: what may run at the same time
 *  - Calls on different channels may come from different threads, typically
 *    one thread per instrument. Spectrum reads (zyrakDataReadUSB and its
 *    variants, the averaged and post-processed reads, zyrakSendCmd4Int and
 *    zyrakGetDataUSB; not the DSP reads) run side by side on different
 *    channels: a read waits only for calls on its own channel.
 *  - Every other instrument call also takes the library-wide tables for its
 *    duration (shared packet, laser packet, EEPROM image, parameter file,
 *    what discovery found), so those calls take turns with each other across
 *    channels, though not with reads on other channels. The numerical,
 *    colour and identification functions take the tables too.
 *  - Calls on the same channel from several threads are safe but take turns;
 *    their order is the order they get the channel.
 *  - InitDevices, the discovery an instrument call runs when none has run yet,
 *    CloseDevices, zyrakCloseUSB, zyrakUseSimulator, zyrakUseUsb and the
 *    calls that work on every channel (zyrakSaveEEPROMChannel,
 *    zyrakSetupChannel, zyrakGetInfoUnit, GetLaserChannel, zyrakGetVersionUSB)
 *    wait until no call runs on any channel, and hold every channel while they
 *    run. A read that waits for an external trigger with no trigger time-out
 *    holds its channel until the trigger comes, and these calls wait for it.
 *  - The asynchronous read of zyrakSendCmd4Int runs on a thread of the
 *    library's own, which holds no channel: CloseDevices, zyrakCloseUSB,
 *    discovery, the channel's next read or the channel's next call that reads
 *    from the instrument end it (aborting its transfer) and wait for it.
 *  - A message or file-dialog handler may call back into the library from the
 *    thread the library called it on; until it returns, that thread still
 *    holds what the call that showed the message holds, so another thread's
 *    calls on that channel (or on the tables) wait for it.
 */
#ifndef ZYRAKUSB_H
#define ZYRAKUSB_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define ZYRAK_CALL __stdcall
#else
#define ZYRAK_CALL
#endif

#if defined(_WIN32)
#if defined(ZYRAK_BUILDING)
/* The DLL's module-definition file names its exports (plain names, and the
   three decorated-only ones on 32-bit Windows), so nothing is marked here. */
#define ZYRAK_API
#else
#define ZYRAK_API __declspec(dllimport)
#endif
#else
#if defined(ZYRAK_BUILDING)
#define ZYRAK_API __attribute__((visibility("default")))
#else
#define ZYRAK_API
#endif
#endif

#ifdef __cplusplus
#define ZYRAK_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define ZYRAK_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ========================================================================== */
/* Discovery, readying, open and close; library frame                          */
/* ========================================================================== */

/* Run discovery: find the instruments and assign channels in bus order.
   Returns 1 when at least one device of the driver class was seen, else 0. */
ZYRAK_API int32_t ZYRAK_CALL InitDevices(void);
/* Number of instruments assigned by the last discovery; 0 before any discovery. */
ZYRAK_API int32_t ZYRAK_CALL GetDeviceCount(void);
/* Copy the first 32 bytes of the channel's USB device name into name (32 bytes).
   Runs no discovery. 1; -1 no device on the channel or null name; -55 bad channel. */
ZYRAK_API int32_t ZYRAK_CALL GetDeviceName(int32_t channel, char* name);
/* USB product ID of the channel's device; -1 no device on the channel; -55 bad channel. */
ZYRAK_API int32_t ZYRAK_CALL GetProductID(int32_t channel);
/* USB vendor ID of the channel's device; -1 no device on the channel; -55 bad channel. */
ZYRAK_API int32_t ZYRAK_CALL GetVenderID(int32_t channel);
/* Open the channel's device now (no settling wait). 1 opened or already open;
   0 before discovery or without a device; -1 the device does not open (the next
   command tries again); -55 bad channel. */
ZYRAK_API int32_t ZYRAK_CALL OpenDevice(int32_t channel);
/* Cycle the device's USB port (re-enumerate); the next command reopens it.
   1 done; 0 before discovery; -1 no device on the channel or the cycle failed;
   -55 bad channel. */
ZYRAK_API int32_t ZYRAK_CALL ReconnectDevice(int32_t channel);
/* Find the channel whose 6-byte device ID (C-code bytes) equals deviceId (6 bytes).
   Returns its driver index, or -1 when no channel matches (or deviceId is null). */
ZYRAK_API int32_t ZYRAK_CALL SearchChannel(const char* deviceId);
/* Driver index of the first laser-controller instrument, or -1 (runs discovery). */
ZYRAK_API int32_t ZYRAK_CALL GetLaserChannel(void);
/* Close and drop every device, the identity blocks and the EEPROM image. Returns 1. */
ZYRAK_API int32_t ZYRAK_CALL CloseDevices(void);
/* 1 when discovery has run and must not run again, else 0. */
ZYRAK_API int32_t ZYRAK_CALL GetInitFlag(void);
/* Write the channel's USB dialect (0, 2 or 3) to *usbType. 1; -1 null pointer; -55. */
ZYRAK_API int32_t ZYRAK_CALL GetUSBType(int32_t* usbType, int32_t channel);
/* Ready a channel: pixel count, timing mode, input (model) mode; allocates its
   buffers, configures the instrument, loads its stored parameters.
   reserved is ignored. 1; -1 no instrument, or the configuration or the stored
   parameters did not come through (the channel then stays unready); -2 pixel
   count outside 1..4194304; -55 bad channel. */
ZYRAK_API int32_t ZYRAK_CALL zyrakTestUSB(int32_t timingMode, int32_t pixelCount, int32_t inputMode, int32_t channel, int32_t reserved);
/* Release a readied channel; closing the last one shuts the library down so the
   next call runs discovery again. 1; -55. */
ZYRAK_API int32_t ZYRAK_CALL zyrakCloseUSB(int32_t channel);
/* Enable (1) or disable (0) bad-pixel repair; other modes are ignored. 1; -55. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetFixBadPixel(int32_t mode, int32_t channel);
/* Library version: reserved gets 12 zero bytes, version gets "4.8.0.37" padded
   with zeros; both buffers at least 12 bytes. 1; -1 no instrument found yet. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetVersionUSB(char* reserved, char* version);
/* Always 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakCheckConnection(int32_t channel);
/* Arguments ignored; always 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadHardUSB(int32_t a, int32_t b);
/* Arguments ignored; always 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteHardUSB(int32_t a, int32_t b);
/* Arguments ignored; always 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadXe(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);

/* Soft reset of the instrument. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSoftReset(int32_t channel);
/* Same function as zyrakSoftReset. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSoftResetQX720(int32_t channel);
/* Soft reset sent as a vendor control request. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSoftReset_CEnP(int32_t channel);
/* Same function as zyrakSoftReset_CEnP. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSoftResetQX720_CEnP(int32_t channel);
/* Soft clear of the instrument. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSoftClearQX720(int32_t channel);
/* 1 when the instrument reports its warm-up done, else 0; -1; -55. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWarmUpDone(int32_t channel);
/* Stop a running data transfer. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakStopReadData(int32_t channel);
/* Stop the running integration. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakStopIntegration(int32_t channel);
/* Send a laser command; answer (24 bytes) receives the reply.
   LastStatus; -1 when the reply reports failure. */
ZYRAK_API int32_t ZYRAK_CALL zyrakLaserCommand(uint8_t command, uint8_t* answer, int32_t channel);
/* LED-laser value from the laser status query (0..65535); -1 no answer. */
ZYRAK_API int32_t ZYRAK_CALL zyrakLedLaser(int32_t channel);
/* Key-switch value from the laser status query (0..65535). */
ZYRAK_API int32_t ZYRAK_CALL zyrakKeySwitch(int32_t channel);
/* Set digital potentiometer pot to value. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetDigitalPotential(uint8_t pot, uint8_t value, int32_t channel);

/* ========================================================================== */
/* Channel numbers, USB identities and identity registers                      */
/* ========================================================================== */

/* Read the channel number stored in the instrument into *number; also returned. */
ZYRAK_API int32_t ZYRAK_CALL GetChannelNo(int32_t* number, int32_t channel);
/* Store a new channel number (0..32) after OK/Cancel confirmation.
   Returns number (also on Cancel); -1 no instrument or number above 32; -55. */
ZYRAK_API int32_t ZYRAK_CALL SetChannelNo(uint32_t number, int32_t channel);
/* Reset the stored channel number to 255 after confirmation. 1 (also on Cancel). */
ZYRAK_API int32_t ZYRAK_CALL SetChannelNoDefault(int32_t channel);
/* After one confirmation, store numbers[i] (32 signed bytes) in channel i for every
   entry within 0..32; other entries are skipped. LastStatus; -1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSaveEEPROMChannel(const int8_t* numbers);
/* Map channel i to the i-th instrument; map (32 bytes) receives i or 199 (unused).
   ignored is not used. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetupChannel(int32_t ignored, uint8_t* map);
/* Read the vendor and product IDs stored in the instrument. 1; -1 not sent. */
ZYRAK_API int32_t ZYRAK_CALL GetDeviceVIDPID(int32_t* vendorId, int32_t* productId, int32_t channel);
/* Store new IDs after confirmation. Returns productId (also on Cancel);
   -1 vendor ID not 0x7A2E; -2 product ID 0x2EC8. */
ZYRAK_API int32_t ZYRAK_CALL SetDeviceVIDPID(int32_t vendorId, int32_t productId, int32_t channel);
/* Read the stored vendor and product IDs. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadVIDPIDUSB(int32_t* vendorId, int32_t* productId, int32_t channel);
/* Store vendor/product IDs (0xC0 header) after confirmation. LastStatus (also on Cancel). */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteVIDPIDUSB(int32_t vendorId, int32_t productId, int32_t channel);
/* Store vendor/product IDs with the old 0xA0 header, without confirmation. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteOldVIDPIDUSB(int32_t vendorId, int32_t productId, int32_t channel);
/* IDs the device actually enumerated with. LastStatus; -1; -55 (no discovery). */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadVirtualVIDPIDUSB(int32_t* vendorId, int32_t* productId, int32_t channel);
/* Copy the instrument's 20-byte parameter register block into buffer (20 bytes).
   1; -1 (also when no answer comes); -55 bad channel. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetParameters(uint8_t* buffer, int32_t channel);
/* For channels 0..31: table[i] = vendorId * 65536 + productId, 0 for channels
   without an instrument. table holds 32 values. 1; -1 (table untouched) when an
   instrument does not answer. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetInfoUnit(uint32_t* table);
/* Channel number, stored IDs and enumerated IDs of one channel (channel comes first).
   1; -1 no instrument or bad channel. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetInfoDevice(int32_t channel, int32_t* number, int32_t* vendorId, int32_t* productId, int32_t* enumVendorId, int32_t* enumProductId);
/* Read the instrument's reset flag into *flag; also returned. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetResetFlagUSB(int32_t* flag, int32_t channel);
/* Write the reset flag (low byte). Returns flag. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetResetFlagUSB(int32_t flag, int32_t channel);
/* Set the library-wide disable flag (next frame read fetches 6000 bytes). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetDisableFlagUSB(int32_t channel);
/* Clear the library-wide disable flag. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakClearDisableFlagUSB(int32_t channel);
/* Ask the instrument to send its data again (shows two diagnostic messages). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSendDataAgainUSB(int32_t channel);
/* Read the device number into *number. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadDeviceNo(int32_t* number, int32_t channel);
/* Write the device number after confirmation. LastStatus (also on Cancel). */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteDeviceNo(uint8_t number, int32_t channel);
/* Read the device generation value into *value. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadDeviceGen(int32_t* value, int32_t channel);
/* Write the device generation value (0..32) after confirmation.
   LastStatus; -2 above 32 (checked before the channel). */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteDeviceGen(uint32_t value, int32_t channel);

/* ========================================================================== */
/* Integration time, time base and timings                                     */
/* ========================================================================== */

/* Set the integration time (instrument time unit; read time-outs count it as ms).
   Returns time. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetTimeUSB(int32_t time, int32_t channel);
/* Read the integration time into *time. 1; -1 when an ASCII answer reports failure. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetTimeUSB(int32_t* time, int32_t channel);
/* Set timings: first (16 bits used; x15 ms = external-trigger time-out),
   second (cycle count, kept when >= 1). Returns first. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetTimingsUSB(int32_t first, int32_t second, int32_t channel);
/* Set the time base (16 bits) and recompute the read time-out margin. Returns timeBase. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetTimeBaseUSB(int32_t timeBase, int32_t channel);
/* Set the alternative time base register (16 bits). Returns timeBase. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetTimeBase0USB(int32_t timeBase, int32_t channel);
/* Set the time unit (16 bits). Returns unit. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetTimeUnitUSB(int32_t unit, int32_t channel);
/* Read the time unit into *unit; also returned. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetTimeUnitUSB(int32_t* unit, int32_t channel);
/* Model-specific timing parameters: first (8 bits), second and third (16 bits). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetQX340Para(uint8_t first, uint16_t second, uint16_t third, int32_t channel);
/* Time base and time unit from the instrument's parameters (read once per channel).
   Returns *timeBase; -1 (also written to *timeBase) when unreadable. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetTimeBaseUSB(int32_t* timeBase, int32_t* timeUnit, int32_t channel);

/* ========================================================================== */
/* Spectrum reads                                                              */
/* ========================================================================== */
/* data receives one 16-bit value per pixel; it must hold the channel's pixel
   count (as given to zyrakTestUSB, times the frame or spectrum count where
   stated). trigger: 0 = free running, other = external trigger. The reads return
   the number of pixels read, -1 (no instrument, or three failed attempts), or -2
   when the channel's dialect has no pixel format for the input mode it was
   readied with; on failure data and the time stamps are untouched. They do not
   run discovery. Time stamps are seconds of a monotonic counter. */

/* Read one spectrum. */
ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadUSB(int32_t trigger, uint16_t* data, int32_t channel);
/* Same as zyrakDataReadUSB. */
ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadUSB2(int32_t trigger, uint16_t* data, int32_t channel);
/* Read one spectrum with start and end time stamps (seconds). */
ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadUSB_0(int32_t trigger, uint16_t* data, double* startTime, double* endTime, int32_t channel);
/* Read one spectrum (2D detector). Returns received bytes / 2. */
ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadUSB_Mode2D(int32_t trigger, uint16_t* data, int32_t channel);
/* Read one spectrum and copy the 70 raw detector rows into rows
   (70 x pixel count values, inverted). */
ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadUSB_DEBUG2D(int32_t trigger, uint16_t* data, uint16_t* rows, int32_t channel);
/* Read frames consecutive frames in one acquisition; data holds frames x pixel count.
   Pixels read; -1 failed; -2 frames outside 1..65535, more than one frame in
   low-noise mode, or an input mode other than 1 and 2 outside low-noise mode. */
ZYRAK_API int32_t ZYRAK_CALL zyrakFrameDataReadUSB(int32_t frames, int32_t trigger, uint16_t* data, int32_t channel);
/* As zyrakFrameDataReadUSB; startTimes and endTimes (frames doubles each) get
   per-frame time stamps. */
ZYRAK_API int32_t ZYRAK_CALL zyrakFrameDataReadUSB_0(int32_t frames, int32_t trigger, uint16_t* data, double* startTimes, double* endTimes, int32_t channel);
/* count single reads, pauseMs apart, the k-th into data + k x pixel count.
   Returns the last read's result (0 when count < 1); the first failed read's code
   when any failed; -2 when count x pixel count x 2 bytes exceeds 2147483647. */
ZYRAK_API int32_t ZYRAK_CALL zyrakNSpecDataReadUSB(int32_t count, int32_t pauseMs, int32_t trigger, uint16_t* data, int32_t channel);
/* As zyrakNSpecDataReadUSB with count start and end time stamps. */
ZYRAK_API int32_t ZYRAK_CALL zyrakNSpecDataReadUSB_0(int32_t count, int32_t pauseMs, int32_t trigger, uint16_t* data, double* startTimes, double* endTimes, int32_t channel);
/* count single reads without pauses (data holds count x pixel count), with count
   time stamps each. 1; the failed read's code (-1, or -2 as the reads give it)
   when a read failed; -2 count < 1 or count x pixel count x 2 bytes beyond
   2147483647. */
ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadUSB1(int32_t count, int32_t trigger, uint16_t* data, double* startTimes, double* endTimes, int32_t channel);
/* Average count reads into data: exact integer sums divided once, the mean
   rounded down. 1; -1 a read failed (data untouched); -2 count < 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakAveDataReadUSB(int32_t count, int32_t trigger, uint16_t* data, int32_t channel);
/* Read average reads and post-process: processing 1 = Fourier low-pass,
   2 = Savitzky-Golay; strength 0..100. Pixels read; -1; -99 when a read fails. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadResultUSB(int32_t trigger, int32_t average, int32_t processing, int32_t strength, uint16_t* data, int32_t channel);
/* Instrument-averaged (DSP) read of count spectra; flagA, flagB set DSP options.
   Pixels read; -1; -55. */
ZYRAK_API int32_t ZYRAK_CALL zyrakDSPDataReadUSB(int32_t count, int32_t flagA, int32_t flagB, int32_t trigger, uint16_t* data, int32_t channel);
/* As zyrakDSPDataReadUSB with start and end time stamps. */
ZYRAK_API int32_t ZYRAK_CALL zyrakDSPDataReadUSB_0(int32_t count, int32_t flagA, int32_t flagB, int32_t trigger, uint16_t* data, double* startTime, double* endTime, int32_t channel);
/* Start an acquisition and receive it on a background thread. 1; -1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSendCmd4Int(int32_t trigger, int32_t channel);
/* Start and read one spectrum with the trigger of the last zyrakSendCmd4Int.
   Pixels read; -1 on failure (no retry). */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetDataUSB(uint16_t* data, int32_t channel);

/* ========================================================================== */
/* Low-noise mode (70-row area readout)                                        */
/* ========================================================================== */

/* Switch low-noise mode on (1) or off; switching on loads the defect bitmap and
   the row band from the instrument. 1; -1 parameters unreadable. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetLowNoiseModeUSB(int32_t mode, int32_t channel);
/* Set ratio, summed row band (firstRow..lastRow) and per-row offset.
   Returns channel; -55 (no instrument test). */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetLowNoiseModeParaUSB(double ratio, uint32_t firstRow, uint32_t lastRow, uint32_t rowOffset, int32_t channel);
/* Send the low-noise calibration mode. 1; 0 on dialect-2 instruments. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetLowNoiseCalibModeUSB(uint32_t value, int32_t channel);
/* Copy the channel's defect bitmap ((pixel count / 8) x 70 bytes) into bitmap. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakBitmap(uint8_t* bitmap, int32_t channel);
/* Read count bytes of the defect bitmap from the instrument memory (offset 0).
   unused is ignored. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadCCDBitmapUSB(uint32_t unused, uint8_t* bitmap, int32_t count, int32_t channel);
/* Write count bytes of bitmap data at image offset into the instrument memory
   (rewrites all 64 KB; about a minute). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteCCDBitmapUSB(int32_t offset, const uint8_t* data, int32_t count, int32_t channel);
/* Read count doubles of the ratio table. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadRatio3USB(double* ratios, int32_t count, int32_t channel);
/* Same function as zyrakReadRatio3USB. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadRatio3USB_LowNoise(double* ratios, int32_t count, int32_t channel);
/* Write count doubles of the ratio table (rewrites all 64 KB). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteRatio3USB(const double* ratios, int32_t count, int32_t channel);
/* Same function as zyrakWriteRatio3USB. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteRatio3USB_LowNoise(const double* ratios, int32_t count, int32_t channel);
/* Read count raw bytes of the ratio table. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadRatio3USB_Byte(uint8_t* bytes, int32_t count, int32_t channel);
/* Write count raw bytes of the ratio table (rewrites all 64 KB). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteRatio3USB_Byte(const uint8_t* bytes, int32_t count, int32_t channel);

/* ========================================================================== */
/* Side lines: shutter, LED, TTL, analog, external lines                        */
/* ========================================================================== */

/* Open the shutter (dialect-2 instruments only). LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakShutterOpen(int32_t channel);
/* Close the shutter (dialect-2 instruments only). LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakShutterClose(int32_t channel);
/* 2D shutter access with a firmware-defined value byte. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakShutterAccess2D(uint8_t value, int32_t channel);
/* Shutter polarity byte (addressed through the channel's driver index).
   LastStatus; -1 not a dialect-2 instrument; -55. */
ZYRAK_API int32_t ZYRAK_CALL zyrakShutterInverse(uint8_t value, int32_t channel);
/* Drive the two shutter lines: 0 = low, positive = high, negative = unchanged.
   1; -1 not a dialect-2 instrument. */
ZYRAK_API int32_t ZYRAK_CALL zyrakShutterControl(int32_t first, int32_t second, int32_t channel);
/* Light the indicator LED. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakLEDOn(int32_t channel);
/* Darken the indicator LED. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakLEDOff(int32_t channel);
/* LED delay (16 bits). LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakLEDDelay(int32_t delay, int32_t channel);
/* Set a TTL output line to level XOR invert. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetTTLOut(int32_t line, uint32_t level, uint32_t invert, int32_t channel);
/* Read a TTL input line into *value. 1; -1 when no answer comes (value unchanged). */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetTTLIn(int32_t line, uint32_t* value, int32_t channel);
/* Read an analog input: raw count and volts. 1; -1 when no answer comes. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetAnalogIn(uint8_t line, uint32_t* raw, double* volts, int32_t channel);
/* Set an analog output to value (16-bit count). 1; -1 on dialect-2 instruments. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetAnalogOut(uint8_t line, int32_t value, int32_t channel);
/* Read the external status byte (0..255); it also becomes LastStatus. -1 when
   no answer comes (LastStatus unchanged). */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetExtStatus(int32_t channel);
/* External laser line on (non-zero) or off. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetExtLaser(uint32_t on, int32_t channel);
/* External shutter line on (non-zero) or off. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetExtShutter(uint32_t on, int32_t channel);
/* External sync line on (non-zero) or off. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetExtSync(uint32_t on, int32_t channel);
/* Program the external pulse generator; width and gap are kept for zyrakSetPulseNo.
   Returns the total pulse time. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetExtPulse(int32_t enable, int32_t delay, int32_t width, uint32_t gap, uint32_t count, uint8_t option, int32_t channel);
/* Program the pulse generator for pulses pulses and set the matching integration
   time. Returns that time (for pulses < 1 the time is returned but not set); -1
   when either packet did not go out. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetPulseNo(int32_t pulses, int32_t channel);
/* End-of-scan pulse value (16 bits). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetEOSPulse(int32_t value, int32_t channel);
/* Pulse delay (16 bits). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetPulseDelayUSB(int32_t delay, int32_t channel);
/* Shutter register text command: selector 1 or other. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetShutterReg(int32_t selector, int32_t channel);

/* ========================================================================== */
/* Detector cooler                                                             */
/* ========================================================================== */

/* Query a temperature sensor (serial-bridged instruments): raw value and, for
   sensors 11 and 81, degrees Celsius. 1; -1 other instruments. */
ZYRAK_API int32_t ZYRAK_CALL zyrakQueryTemperature(int32_t sensor, uint32_t* raw, double* temperature, int32_t channel);
/* Read the detector temperature; selector bits 7..4 = conversion mode,
   bits 3..0 = sensor. Outputs: raw count and degrees Celsius. 1; -1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadTemperature(int32_t selector, uint32_t* raw, double* temperature, int32_t channel);
/* Read (operation 0) or write (1) the stored temperature offset in degrees
   Celsius (0.1 degree steps); *offset is adjusted in place. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakAccessDeltaTemp(int32_t operation, double* offset, int32_t channel);
/* As zyrakAccessDeltaTemp for both stored offsets. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakAccessDeltaTemp1(int32_t operation, double* firstOffset, double* secondOffset, int32_t channel);
/* Set the cooler setpoint (220..300, instrument units). LastStatus; -2 out of range. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetTemperature(int32_t setpoint, int32_t channel);
/* Set the cooler setpoint in degrees Celsius through analog output line (or as
   text). 1 or LastStatus; -2 out of range; -55 also on unsupported instruments. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetTemperatureUSB(int32_t line, int32_t setpoint, int32_t channel);

/* ========================================================================== */
/* Detector front end, lamp and text commands                                  */
/* ========================================================================== */
/* The text commands return -99 while another one is in progress. */

/* Detector gain 1..64. 1; -2 out of range. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetGain(uint32_t gain, int32_t channel);
/* Detector offset 1..512. LastStatus; -2 out of range. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetOffset(uint32_t offset, int32_t channel);
/* Read the detector gain into *gain. LastStatus; -1 when no answer comes. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetGain(uint32_t* gain, int32_t channel);
/* Read the detector offset into *offset. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetOffset(uint32_t* offset, int32_t channel);
/* Gain 1..1023 of channel A (selector 0) or B (1). LastStatus; -2 out of range. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetABGain(int32_t selector, uint32_t gain, int32_t channel);
/* Read the gain of A (0) or B (1) into *gain. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetABGain(int32_t selector, uint32_t* gain, int32_t channel);
/* Offset 1..1023 of A (0) or B (1). LastStatus; -2 out of range. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetABOffset(int32_t selector, uint32_t offset, int32_t channel);
/* Read the offset of A (0) or B (1) into *offset. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetABOffset(int32_t selector, uint32_t* offset, int32_t channel);
/* InGaAs operating mode (0 or 1 on InGaAs models). LastStatus; -2 out of range. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetInGaAsMode(int32_t mode, int32_t channel);
/* Read the InGaAs operating mode into *mode. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetInGaAsMode(int32_t* mode, int32_t channel);
/* Pass a command line (at most 61 characters, with its CR LF) to the instrument;
   a text starting with '?' is a query whose decimal answer goes to *answer. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSendRs232Command(const char* text, int32_t* answer, int32_t channel);
/* Read instrument value u (0), x (1) or I (2) into *value. LastStatus; -3 bad selector. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadValue(int32_t selector, int32_t* value, int32_t channel);
/* Write instrument value u (0), x (1) or I (2). LastStatus; -3 bad selector. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteValue(int32_t selector, int32_t value, int32_t channel);
/* Gated mode / delay time value. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGatedMode(int32_t value, int32_t channel);
/* Same function as zyrakGatedMode. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetDelayTime(int32_t value, int32_t channel);
/* Store the offset time byte in the instrument. LastStatus. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetOffsetTime(uint8_t value, int32_t channel);
/* Program the lamp: mode 0..2, w 10..20, v 1..3000, q 1..10000; then sets the
   integration time (w + v) * q + 20. Returns that time; -99 value out of range. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetLamp(int32_t mode, int32_t w, int32_t v, int32_t q, int32_t channel);

/* ========================================================================== */
/* Laser controller board                                                      */
/* ========================================================================== */

/* Read (operation 1) or write (other) a register of the first laser board;
   *value is read or written. 1; -1; -55 (no discovery). */
ZYRAK_API int32_t ZYRAK_CALL zyrakRegisterControl(int32_t operation, uint8_t reg, uint8_t* value, int32_t channel);
/* As zyrakRegisterControl for the second board. */
ZYRAK_API int32_t ZYRAK_CALL zyrakRegisterControl_2(int32_t operation, uint8_t reg, uint8_t* value, int32_t channel);
/* Board port transfer; inert. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakPortControlLC(int32_t a, int32_t b, int32_t c, int32_t d, int32_t channel);
/* Initialise the first laser board (ignored is not used). 1 (also, doing
   nothing, for instruments without the board); -1 no instrument on the channel
   or a register write did not go out. */
ZYRAK_API int32_t ZYRAK_CALL zyrakInitializeLC(int32_t ignored, int32_t channel);
/* Initialise the second laser board. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakInitializeLC_2(int32_t ignored, int32_t channel);
/* Read range low/high, power and I/O word (16-bit values). 1; -1 when no answer
   comes (outputs unchanged). */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadPowerLC(uint32_t* rangeLow, uint32_t* rangeHigh, uint32_t* power, uint32_t* ioWord, int32_t channel);
/* Write the laser range words. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteRangeLC(uint32_t rangeLow, uint32_t rangeHigh, int32_t channel);
/* Write the laser power word. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWritePowerLC(uint32_t power, int32_t channel);
/* Write the laser I/O word. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteIOLC(uint32_t ioWord, int32_t channel);
/* Read ADC input 1..5 of the first board: 10-bit raw and value
   (inputs 1, 2: degrees Celsius; input 3: volts). 1; -1 when no answer comes. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetADCLC(int32_t input, uint32_t* raw, double* value, int32_t channel);
/* As zyrakGetADCLC for the second board. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetADCLC_2(int32_t input, uint32_t* raw, double* value, int32_t channel);
/* Set DAC output 1..4 of the first board to a 12-bit value. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetDACLC(int32_t output, int32_t value, int32_t channel);
/* As zyrakSetDACLC for the second board. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetDACLC_2(int32_t output, int32_t value, int32_t channel);
/* Read port line 1..4 into *bit. 1; -1 other line. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetPortIOLC(int32_t line, int32_t* bit, int32_t channel);
/* Set port line 1..4: positive = on, 0 = off, negative = unchanged. 1; -1 other line. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetPortIOLC(int32_t line, int32_t state, int32_t channel);
/* Read the two sets of four 16-bit calibration words (4 values each). 1; -1 when
   no answer comes. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadCal(uint32_t* firstSet, uint32_t* secondSet, int32_t channel);
/* Write the two sets of four 16-bit calibration words (4 values each). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteCal(const uint32_t* firstSet, const uint32_t* secondSet, int32_t channel);
/* Read the accumulated laser emission time in seconds (invalid stored time reads 0
   and is cleared). 1; -1 when no answer comes (nothing is cleared then). */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadLaserEmitTime(uint32_t* seconds, int32_t channel);
/* Store the laser emission time in seconds (verified write).
   1; -1 when it cannot be written safely; -2 for negative seconds. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteLaserEmitTime(int32_t seconds, int32_t channel);

/* ========================================================================== */
/* EEPROM                                                                      */
/* ========================================================================== */

/* Erase the EEPROM (waits 1 s). 1; 0 on dialect-2 instruments (nothing sent);
   -1 the command did not go out. */
ZYRAK_API int32_t ZYRAK_CALL zyrakEraseBlockUSB(int32_t channel);
/* Erase, then write length bytes at address, 60 per block (address steps 64);
   length 0 erases and sends the closing count-0 packet. 1; -1 a packet did not
   go out (no more are sent); -2 for a null buffer, a negative length or data
   past the 64 KB memory (nothing sent). */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteBlockUSB(int32_t address, const uint8_t* data, int32_t length, int32_t channel);
/* Read length bytes from address (the instrument answers in 60-byte blocks;
   only length bytes are stored). 1; -1 a transfer failed (buffer untouched);
   -2 for a null buffer, a negative length or data past the 64 KB memory. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadBlockUSB(uint32_t address, uint8_t* buffer, int32_t length, int32_t channel);
/* Dump the whole 64 KB memory into the library's image. 1; -1 at the first
   unanswered request (image untouched). */
ZYRAK_API int32_t ZYRAK_CALL zyrakRead64KEEPORM(int32_t channel);
/* Copy the instrument's parameter text into the file fileName (dialect chosen by
   the instrument). Result of the dialect variant. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadEEPROMUSB(const char* fileName, int32_t channel);
/* Parameter text to file, dialect 2. 1; -1 file not created; -2 no text;
   -3 text too long; -4 the instrument stopped answering; -55 (no discovery). */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadEEPROMUSB2(const char* fileName, int32_t channel);
/* Parameter text to file, dialect 3. 1; -1 file not created; -3 text too long;
   -4 the instrument stopped answering or never sent the end; -55 (no discovery). */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadEEPROMUSB3(const char* fileName, int32_t channel);
/* Copy the file fileName into the instrument's parameter text (dialect chosen by
   the instrument). Result of the dialect variant. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteEEPROMUSB(const char* fileName, int32_t channel);
/* File to parameter text, dialect 2 (then rewrites device number and IDs, with
   confirmation). LastStatus; -1 file not opened, the IDs not answered or a
   packet that did not go out; -2 file of 7901 bytes or more, or a line holding
   0x00, 0x07 or 0x08 (nothing sent). */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteEEPROMUSB2(const char* fileName, int32_t channel);
/* File to parameter text, dialect 3. LastStatus; -1 file not opened or a
   packet not answered (no more are sent); -2 a text over 10,000 bytes on the
   wire or a line holding 0x00, 0x07 or 0x08 (nothing sent). */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteEEPROMUSB3(const char* fileName, int32_t channel);

/* ========================================================================== */
/* Parameter accessors                                                         */
/* ========================================================================== */

/* Read the eight wavelength coefficients (a0..a3, b0..b3) into coefs (8 doubles).
   *status = 4 on success or the text read's result. LastStatus; -1 unreadable. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetCoeff(int32_t* status, double* coefs, int32_t channel);
/* Store the eight coefficients ("%f" when that reads back exactly, else the
   shortest plain decimal that does). LastStatus; -1 unreadable; the
   write-back's -1 / -2 when it failed or was refused. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetCoeff(int32_t* status, const double* coefs, int32_t channel);
/* C-code from the parameter text into code (6 bytes, zero-filled, no terminator
   when 6 characters long). LastStatus; -1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetCCode(char* code, int32_t channel);
/* Store the C-code text (NUL-terminated) in the parameter text. LastStatus; -1;
   -2 for a line break or control byte in the text (nothing sent); the
   write-back's -1 / -2 when it failed or was refused. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetCCode(const char* code, int32_t channel);
/* Hardware code from the parameter text into code (10 bytes, zero-filled). LastStatus; -1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetHardwareCode(char* code, int32_t channel);
/* Store the hardware code text (NUL-terminated) in the parameter text. LastStatus;
   -1; -2 for a line break or control byte in the text (nothing sent); the
   write-back's -1 / -2 when it failed or was refused. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetHardwareCode(const char* code, int32_t channel);
/* Read the x-axis reversal flag into *value. LastStatus; -1; -55 (no discovery). */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetXaxisInverseByte(int32_t* value, int32_t channel);
/* Store the x-axis reversal flag (takes effect at the next library load).
   LastStatus; -1; the write-back's -1 / -2; -55 (no discovery). */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetXaxisInverseByte(int32_t value, int32_t channel);
/* C-code from the identity registers into code (4 bytes), falling back to the
   parameter text. 1; -1 no answer, or no valid code and no text (code untouched). */
ZYRAK_API int32_t ZYRAK_CALL GetCCode(char* code, int32_t channel);
/* Same function as GetCCode. */
ZYRAK_API int32_t ZYRAK_CALL zyrakReadCCodeUSB(char* code, int32_t channel);
/* Write the C-code to the identity registers (4 bytes used on dialect 2, 6 on
   dialect 3, where the identity block is written only after it was read).
   1; -1 the read or the write failed (nothing written after a failed read). */
ZYRAK_API int32_t ZYRAK_CALL SetCCode(const char* code, int32_t channel);
/* As SetCCode without discovery. LastStatus; -1 (also a failed read or write); -55. */
ZYRAK_API int32_t ZYRAK_CALL zyrakWriteCCodeUSB(const char* code, int32_t channel);
/* Hardware code into code (10 bytes), from the identity block or the parameter text.
   1; -1 no answer (code untouched). */
ZYRAK_API int32_t ZYRAK_CALL GetHardwareCode(char* code, int32_t channel);
/* Write the hardware code (10 bytes) to the identity block (dialect 3 only, and
   only after the block was read). 1; -1 the read or the write failed. */
ZYRAK_API int32_t ZYRAK_CALL SetHardwareCode(const char* code, int32_t channel);
/* Hardware code (10 bytes) from the identity block only. 1; -1 no answer; -55
   also on dialect-2 instruments. */
ZYRAK_API int32_t ZYRAK_CALL GetHardwareCode0(char* code, int32_t channel);
/* Read the offset time register into *value, filling it from the parameter text
   when empty. 1 or LastStatus; -1 no answer, text unreadable or the register
   write failed (value untouched); -55. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetOffsetTime(int32_t* value, int32_t channel);
/* Enumerate the instruments' device instance IDs into slots; *count gets their
   number. 1 when the count changed since the last call, else -1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakUpdateDeviceID(uint32_t* count);
/* Copy the instance ID of slot 0..31 into text (NUL-terminated, at least 261
   bytes; empty text for an empty slot). 1; -3 slot outside 0..31; -1 null text. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetDeviceID(char* text, int32_t slot);
/* Copy the instance ID of slot 0..31 into buffer, NUL-terminated (at least 261
   bytes); nothing for an empty slot. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetDeviceID0(char* buffer, int32_t slot);
/* As zyrakGetDeviceID0 without the terminating NUL. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetDeviceID1(char* buffer, int32_t slot);

/* ========================================================================== */
/* Polynomials                                                                 */
/* ========================================================================== */

/* *result = sum of coefs[i] * x^i for i = 0..order (coefs in ascending powers,
   order + 1 values); 0.0 for a negative order. */
ZYRAK_API void ZYRAK_CALL zyrakPolyCalc(const double* coefs, int32_t order, double x, double* result);
/* Least-squares polynomial of order through count points (x[i], y[i]); coefs
   receives order + 1 values. 1; -1 out of memory, unusable arguments (null
   arrays, count < 1) or a singular system. */
ZYRAK_API int32_t ZYRAK_CALL zyrakPolyFit(const double* x, const double* y, int32_t count, double* coefs, int32_t order);

/* ========================================================================== */
/* Smoothing                                                                   */
/* ========================================================================== */

/* Smooth count values in place: method 0 moving average (parameter = half width),
   1 Fourier low-pass (strength %), 2 Savitzky-Golay (window 2..5); parameter is
   clamped to 0..100. 1; -1 for null data or count < 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSmoothingUSB(int32_t method, int32_t parameter, double* data, int32_t count);

/* ========================================================================== */
/* Derivatives                                                                 */
/* ========================================================================== */

/* Savitzky-Golay (type 1) or central-difference (type 0) smoothing/derivative of
   count values into out (edges not written). 1; -1 after an argument message,
   for a half-width above 31, or for null arrays. */
ZYRAK_API int32_t ZYRAK_CALL zyrakConvertDerivativeDouble(int32_t type, int32_t pointHalf, int32_t polynomialOrder, int32_t derivativeOrder, const double* in, double* out, int32_t count);
/* As zyrakConvertDerivativeDouble on 16-bit input values. */
ZYRAK_API int32_t ZYRAK_CALL zyrakConvertDerivativeInt(int32_t type, int32_t pointHalf, int32_t polynomialOrder, int32_t derivativeOrder, const uint16_t* in, double* out, int32_t count);
/* Difference quotient over pointInterval (1..20) points of the normalised y against
   x, count values into out. 1; -1 after an argument message. */
ZYRAK_API int32_t ZYRAK_CALL zyrakDifferentiateDouble(int32_t pointInterval, const double* y, const double* x, double* out, int32_t count);

/* ========================================================================== */
/* Curve and peak fitting                                                      */
/* ========================================================================== */

/* Peak centre of count points: method 0 centroid, 1 Gaussian, 2 Lorentzian
   (methods 1 and 2 overwrite y). Returns the centre in x units; -1.0 bad method,
   null arrays or count < 1. */
ZYRAK_API double ZYRAK_CALL zyrakCurveFitting(const double* x, double* y, int32_t count, int32_t method);
/* Centre (pixel units) of the peak around peakIndex in a raw spectrum of pixels
   values, into *center. 1; -1 bad arguments (fewer than 30 pixels, null center);
   -4 peak runs into a data end. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetPeakFitting(const uint16_t* data, int32_t pixels, int32_t peakIndex, int32_t method, double* center);

/* ========================================================================== */
/* Resampled export                                                            */
/* ========================================================================== */

/* Coefficient block of zyrakDataExport1 (144 bytes on every platform). */
typedef struct ExportCoefficients {
    double laserWavelength;  /* nm; 0 without a laser */
    double a[4];             /* wavelength = a0 + a1 p + a2 p^2 + a3 p^3 for pixel p */
    double b[4];             /* pixel ~ b0 + b1 l + b2 l^2 + b3 l^3 for wavelength l */
    int32_t nRamanCoefs;     /* 1: use r and s for the Raman-shift axis */
    int32_t reserved;        /* alignment, keeps r at offset 80 */
    double r[4];             /* Raman shift = r0 + r1 p + r2 p^2 + r3 p^3 */
    double s[4];             /* pixel ~ s0 + s1 v + s2 v^2 + s3 v^3 for shift v */
} ExportCoefficients;

ZYRAK_STATIC_ASSERT(sizeof(ExportCoefficients) == 144, "ExportCoefficients must be 144 bytes");
ZYRAK_STATIC_ASSERT(offsetof(ExportCoefficients, nRamanCoefs) == 72, "nRamanCoefs at offset 72");
ZYRAK_STATIC_ASSERT(offsetof(ExportCoefficients, r) == 80, "r at offset 80");

/* Resample a per-pixel spectrum onto an even axis. params (5 ints): option
   (1 wavenumber, 2 Raman shift, other wavelength), startX, endX, incX, pixels.
   coefs (9 doubles): laser nm, a0..a3, b0..b3. out holds |endX - startX| / incX + 1
   values; *outCount gets that count. 1; -1 incX zero (*outCount = 0), negative
   incX, fewer than 300 pixels, null arrays or too many points. */
ZYRAK_API int32_t ZYRAK_CALL zyrakDataExport(const int32_t* params, const double* coefs, const double* spectrum, double* out, int32_t* outCount);
/* As zyrakDataExport with a Raman coefficient set. */
ZYRAK_API int32_t ZYRAK_CALL zyrakDataExport1(const int32_t* params, const ExportCoefficients* coefs, const double* spectrum, double* out, int32_t* outCount);
/* Does nothing. Always 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSaveData(void);

/* ========================================================================== */
/* Colorimetry                                                                 */
/* ========================================================================== */
/* Uses the colour table file ColorVal.zrk. The getters return the results of the
   last zyrakColorCal (zeros before it). */

/* Compute the colour of a spectrum sampled start..end nm every step nm:
   mode 1 emission, 0 reflectance/transmittance (%); illuminant 0..4 (A, B, C, D65,
   E); observer 0 (2 deg) or 1 (10 deg). 1; -1 no instrument; -2 black; -3 no white;
   -99 fewer than 2 points. */
ZYRAK_API int32_t ZYRAK_CALL zyrakColorCal(int32_t mode, uint32_t illuminant, int32_t observer, int32_t start, int32_t end, int32_t step, const double* spectrum);
/* Tristimulus X, Y, Z. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetLXYZ(double* X, double* Y, double* Z);
/* Chromaticity x, y, z. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetSxyz(double* x, double* y, double* z);
/* CIELAB L*, a*, b*. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetLab(double* L, double* a, double* b);
/* CIE 1976 u', v'. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetUCSuv(double* u, double* v);
/* CIELUV L, u*, v*. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetLuv(double* L, double* u, double* v);
/* LCh: L, C, h (radians). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetLCh(double* L, double* C, double* h);
/* Hunter L, a, b. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetHunterLab(double* L, double* a, double* b);
/* Correlated colour temperature in kelvin. */
ZYRAK_API double ZYRAK_CALL zyrakGetColorTemperature(void);
/* General colour rendering index Ra. */
ZYRAK_API double ZYRAK_CALL zyrakGetCRI(void);
/* Special colour rendering indices R1..R14 into cri (14 doubles). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGet14CRI(double* cri);
/* Peak wavelength in nm. */
ZYRAK_API double ZYRAK_CALL zyrakGetPeakWavelength(void);
/* Full width at half maximum in nm. */
ZYRAK_API double ZYRAK_CALL zyrakGetFWHM(void);
/* Dominant (or complementary) wavelength in nm; 0 when none. Also sets the purity. */
ZYRAK_API double ZYRAK_CALL zyrakGetDominantWL(void);
/* Purity from the last zyrakGetDominantWL. */
ZYRAK_API double ZYRAK_CALL zyrakGetPurity(void);
/* Set the sampling grid (nm) used by the power functions. 1; -99 fewer than 2 points. */
ZYRAK_API int32_t ZYRAK_CALL zyrakPowerCal(int32_t start, int32_t end, int32_t step);
/* Radiometric sum and photometric value (683 lm/W x V(l)) of a spectrum sampled
   start..end nm. 1; -99 fewer than 2 points. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetPower(int32_t start, int32_t end, int32_t step, const double* spectrum, double* radiometric, double* photometric);
/* Radiometric sum and scotopic value (1700 lm/W x V'(l)). 1; -99 fewer than 2 points. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetPowerScotopic(int32_t start, int32_t end, int32_t step, const double* spectrum, double* radiometric, double* scotopic);

/* ========================================================================== */
/* Material identification                                                     */
/* ========================================================================== */
/* One process-wide project of named reference spectra (models). Names are at
   most 79 characters. */

/* *mode 1: new project named text; 2: load from the file text (or a dialog when
   empty), then text (80 bytes) receives the project name; 4: save to text (or a
   dialog). Other modes: nothing. 1; load/save: -1 cancelled, -2 file error,
   -4 no models to save, -16 not a project file. */
ZYRAK_API int32_t ZYRAK_CALL zyrakCreateProject(int32_t* mode, char* text);
/* Add a model (x grid start, end, step; count (end - start) / step values of data).
   replace non-zero replaces a model of the same name. Model count; -2 name exists. */
ZYRAK_API int32_t ZYRAK_CALL zyrakAddProject(const char* name, const double* start, const double* end, const double* step, const int32_t* tag, const double* data, int32_t replace);
/* Model count when the project is complete; -1 while it is not. */
ZYRAK_API int32_t ZYRAK_CALL zyrakCompleteProject(void);
/* Peak-table calibration over (end - start) / step + 1 points: mode 0 start and
   accumulate, other accumulate, -99 finish and save ModelCal.zrk (99), -9 load it (9).
   method 0 second derivative, 1 smoothing. 1/9/99; -1 file error. */
ZYRAK_API int32_t ZYRAK_CALL zyrakBuildCalibration(int32_t mode, int32_t start, int32_t end, int32_t step, const double* spectrum, int32_t method);
/* Classify a sample against the peak-table calibration. *threshold: in, the largest
   acceptable score; out, the score (100 - HQI) or -100.0. 1 match; -1 no match;
   -2 no calibration. unused is ignored. */
ZYRAK_API int32_t ZYRAK_CALL zyrakClassify(int32_t method, const double* spectrum, double* threshold, int32_t unused);
/* Compare a sample with every model (method 1..64; preprocess 2 smooth,
   4 first, 8 second derivative); bestName (80 bytes) and *score (x100) of the
   closest. 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakClassifyModel(const int32_t* method, const int32_t* preprocess, const double* start, const double* end, const double* step, const int32_t* tag, const double* data, double* score, char* bestName);
/* Number of models. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetModelNo(void);
/* 1 when *index <= model count, else -1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakRetrieveModel(const int32_t* index);
/* *count = model count; names receives each name at names + 80 * k (80 bytes per
   model). 1; -1 no models. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetModelName(char* names, int32_t* count);
/* Fields of model *index: name (80 bytes), grid, tag, the library-owned data array
   (do not free; valid until the model changes) and its length. Model count; -1 bad index. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetModelInfo(const int32_t* index, char* name, double* start, double* end, double* step, int32_t* tag, double** data, int32_t* points);
/* Rename a model. 1; -1 not found; -2 new name taken; -4 names equal. */
ZYRAK_API int32_t ZYRAK_CALL zyrakRenameModel(const char* oldName, const char* newName);
/* Delete a model. New model count; -1 not found. */
ZYRAK_API int32_t ZYRAK_CALL zyrakDeleteModel(const char* name);

/* ========================================================================== */
/* Linux extras                                                                */
/* ========================================================================== */

/* kind: 0 = OK box, 1 = OK/Cancel confirmation. Return 1 (OK) or 2 (Cancel). */
typedef int32_t (ZYRAK_CALL *ZyrakMessageHandler)(void* user, const char* text, const char* caption, int32_t kind);
/* Route message boxes and confirmations to handler (NULL restores the default:
   text to stderr, confirmations answer Cancel unless ZYRAK_CONFIRM=ok). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetMessageHandler(ZyrakMessageHandler handler, void* user);
/* save: 1 save dialog, 0 open dialog. filter and defaultExt as the Windows dialog gets them.
   Write the chosen path (NUL-terminated, at most pathSize bytes) and return 1, or return 0 for Cancel. */
typedef int32_t (ZYRAK_CALL *ZyrakFileDialogHandler)(void* user, int32_t save, const char* filter, const char* defaultExt, char* path, int32_t pathSize);
/* Route file dialogs to handler (NULL restores the default: Cancel). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakSetFileDialogHandler(ZyrakFileDialogHandler handler, void* user);
/* Use simulated instruments: bench = path of a bench INI file, or NULL / "" / "1" for the default bench. 1 ok, -1 bench unreadable. */
ZYRAK_API int32_t ZYRAK_CALL zyrakUseSimulator(const char* bench);
/* Use real instruments through libusb (the default unless ZYRAK_SIMULATOR is set). 1. */
ZYRAK_API int32_t ZYRAK_CALL zyrakUseUsb(void);
/* How the channel's last USB transfer ended, to tell why a command returned -1:
   0 done (also before the first transfer), 1 timed out (the instrument did not answer),
   2 stalled (it refused the transfer), 3 unplugged (it left the bus or no longer opens),
   4 no device (no instrument on this channel, whatever was sent), 5 failed otherwise. Runs no discovery and
   sends nothing; -55 for a channel outside 0..31. */
ZYRAK_API int32_t ZYRAK_CALL zyrakGetTransferOutcome(int32_t channel);

#ifdef __cplusplus
}
#endif

#endif /* ZYRAKUSB_H */
