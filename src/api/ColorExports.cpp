// Colorimetry exports: argument checks, then one call into src/color/ over the
// library's colour state.
#include "api/ExportFrame.h"
#include "color/ColorCalculation.h"
#include "color/ColorTableFile.h"
#include "color/DominantWavelength.h"
#include "color/Power.h"
#include "color/Sampling.h"
#include "zyrakusb.h"

namespace {

using zyrak::LibraryCall;
using zyrak::LibraryValue;
using zyrak::NonNull;
namespace color = zyrak::color;

// Every getter below only reads this stored block and none runs a calculation, so each reports
// what lib.color.result holds at the moment of the call.
const color::ColorResults& Results(const zyrak::Library& lib) { return lib.color.result; }

// Returns 1 so a getter can hand CopyOut's result back as its status; values land in argument
// order, e.g. for Lab, labL goes to L, labA to a and labB to b.
int32_t CopyOut(double& a, double& b, double& c, double va, double vb, double vc) {
  a = va;
  b = vb;
  c = vc;
  return 1;
}

// The count copied is ri.size(), not a fixed number, so the caller's cri buffer must hold at least
// that many doubles.
int32_t Copy14Cri(const zyrak::Library& lib, double* cri) {
  for (size_t j = 0; j < Results(lib).ri.size(); ++j) cri[j] = Results(lib).ri[j];
  return 1;
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakColorCal(int32_t mode, uint32_t illuminant, int32_t observer, int32_t start,
                                           int32_t end, int32_t step, const double* spectrum) {
  return LibraryCall(NonNull(spectrum), [&](zyrak::Library& lib) {
    // The six settings travel in this fixed field order into ColorCalculation, and none is
    // range-tested here.
    const color::ColorRequest request{mode, illuminant, observer, start, end, step};
    // The colour table is looked up again on every call, and devicesPresent is passed as a flag
    // saying whether discovery found any instrument.
    return color::ColorCalculation(lib.color, lib.ui, color::FindColorTable(), lib.devicesPresent != 0, request,
                                   spectrum);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetLXYZ(double* X, double* Y, double* Z) {
  return LibraryCall(NonNull(X, Y, Z), [&](zyrak::Library& lib) {
    const auto& r = Results(lib);
    return CopyOut(*X, *Y, *Z, r.X, r.Y, r.Z);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetSxyz(double* x, double* y, double* z) {
  return LibraryCall(NonNull(x, y, z), [&](zyrak::Library& lib) {
    const auto& r = Results(lib);
    return CopyOut(*x, *y, *z, r.x, r.y, r.z);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetLab(double* L, double* a, double* b) {
  return LibraryCall(NonNull(L, a, b), [&](zyrak::Library& lib) {
    const auto& r = Results(lib);
    return CopyOut(*L, *a, *b, r.labL, r.labA, r.labB);
  });
}

// With only two values, u' and v' are written directly instead of through CopyOut.
ZYRAK_API int32_t ZYRAK_CALL zyrakGetUCSuv(double* u, double* v) {
  return LibraryCall(NonNull(u, v), [&](zyrak::Library& lib) {
    *u = Results(lib).uPrime;
    *v = Results(lib).vPrime;
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetLuv(double* L, double* u, double* v) {
  return LibraryCall(NonNull(L, u, v), [&](zyrak::Library& lib) {
    const auto& r = Results(lib);
    return CopyOut(*L, *u, *v, r.luvL, r.luvU, r.luvV);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetLCh(double* L, double* C, double* h) {
  return LibraryCall(NonNull(L, C, h), [&](zyrak::Library& lib) {
    const auto& r = Results(lib);
    return CopyOut(*L, *C, *h, r.lchL, r.lchC, r.lchH);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetHunterLab(double* L, double* a, double* b) {
  return LibraryCall(NonNull(L, a, b), [&](zyrak::Library& lib) {
    const auto& r = Results(lib);
    return CopyOut(*L, *a, *b, r.hunterL, r.hunterA, r.hunterB);
  });
}

ZYRAK_API double ZYRAK_CALL zyrakGetColorTemperature(void) {
  // The value getters return the stored double itself rather than a status; 0.0 is what these
  // exports pass to LibraryValue besides the lambda.
  return LibraryValue(0.0, [](zyrak::Library& lib) { return Results(lib).cct; });
}

ZYRAK_API double ZYRAK_CALL zyrakGetCRI(void) {
  return LibraryValue(0.0, [](zyrak::Library& lib) { return Results(lib).ra; });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGet14CRI(double* cri) {
  return LibraryCall(NonNull(cri), [&](zyrak::Library& lib) { return Copy14Cri(lib, cri); });
}

ZYRAK_API double ZYRAK_CALL zyrakGetPeakWavelength(void) {
  return LibraryValue(0.0, [](zyrak::Library& lib) { return Results(lib).peakWavelength; });
}

ZYRAK_API double ZYRAK_CALL zyrakGetFWHM(void) {
  return LibraryValue(0.0, [](zyrak::Library& lib) { return Results(lib).fwhm; });
}

ZYRAK_API double ZYRAK_CALL zyrakGetDominantWL(void) {
  // Unlike the other value getters, the dominant wavelength is worked out on each call from
  // lib.color instead of being read from the stored results.
  return LibraryValue(0.0, [](zyrak::Library& lib) { return color::DominantWavelength(lib.color); });
}

ZYRAK_API double ZYRAK_CALL zyrakGetPurity(void) {
  return LibraryValue(0.0, [](zyrak::Library& lib) { return Results(lib).purity; });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakPowerCal(int32_t start, int32_t end, int32_t step) {
  // This only stores the start, end and step sampling range in lib.color through SetSampling; it
  // computes no power and reads no spectrum.
  return LibraryCall([&](zyrak::Library& lib) { return color::SetSampling(lib.color, start, end, step); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetPower(int32_t start, int32_t end, int32_t step, const double* spectrum,
                                           double* radiometric, double* photometric) {
  // The three pointers are tested together; the range arguments go straight to PhotopicPower,
  // which writes the two totals through the references.
  return LibraryCall(NonNull(spectrum, radiometric, photometric), [&](zyrak::Library& lib) {
    return color::PhotopicPower(lib.color, lib.ui, color::FindColorTable(), start, end, step, spectrum, *radiometric,
                                *photometric);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetPowerScotopic(int32_t start, int32_t end, int32_t step, const double* spectrum,
                                                   double* radiometric, double* scotopic) {
  // Same path as zyrakGetPower, with ScotopicPower in place of PhotopicPower.
  return LibraryCall(NonNull(spectrum, radiometric, scotopic), [&](zyrak::Library& lib) {
    return color::ScotopicPower(lib.color, lib.ui, color::FindColorTable(), start, end, step, spectrum, *radiometric,
                                *scotopic);
  });
}

}  // extern "C"
