// Colorimetry exports: argument checks, then one call into src/color/ over the
// library's colour state.
#include "core/Status.h"
#include "core/ExportGuard.h"
#include "api/TheLibrary.h"
#include "color/ColorCalculation.h"
#include "color/ColorTableFile.h"
#include "color/DominantWavelength.h"
#include "color/Power.h"
#include "color/Sampling.h"
#include "zyrakusb.h"

namespace {

using zyrak::Guard;
using zyrak::GuardValue;
using zyrak::TheLibrary;



zyrak::color::ColorResults& Results() { return TheLibrary().color.result; }

int32_t CopyOut(double* a, double* b, double* c, double va, double vb, double vc) {
  if (a == nullptr || b == nullptr || c == nullptr) return zyrak::status::kFailed;
  *a = va;
  *b = vb;
  *c = vc;
  return 1;
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakColorCal(int32_t mode, uint32_t illuminant, int32_t observer, int32_t start,
                                           int32_t end, int32_t step, const double* spectrum) {
  return Guard([&] {
    if (spectrum == nullptr) return zyrak::status::kFailed;
    zyrak::Library& lib = TheLibrary();
    const zyrak::color::ColorRequest request{mode, illuminant, observer, start, end, step};
    return zyrak::color::ColorCalculation(lib.color, lib.ui, zyrak::color::FindColorTable(), lib.devicesPresent != 0,
                                          request, spectrum);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetLXYZ(double* X, double* Y, double* Z) {
  return Guard([&] { return CopyOut(X, Y, Z, Results().X, Results().Y, Results().Z); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetSxyz(double* x, double* y, double* z) {
  return Guard([&] { return CopyOut(x, y, z, Results().x, Results().y, Results().z); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetLab(double* L, double* a, double* b) {
  return Guard([&] { return CopyOut(L, a, b, Results().labL, Results().labA, Results().labB); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetUCSuv(double* u, double* v) {
  return Guard([&] {
    if (u == nullptr || v == nullptr) return zyrak::status::kFailed;
    *u = Results().uPrime;
    *v = Results().vPrime;
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetLuv(double* L, double* u, double* v) {
  return Guard([&] { return CopyOut(L, u, v, Results().luvL, Results().luvU, Results().luvV); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetLCh(double* L, double* C, double* h) {
  return Guard([&] { return CopyOut(L, C, h, Results().lchL, Results().lchC, Results().lchH); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetHunterLab(double* L, double* a, double* b) {
  return Guard([&] { return CopyOut(L, a, b, Results().hunterL, Results().hunterA, Results().hunterB); });
}

ZYRAK_API double ZYRAK_CALL zyrakGetColorTemperature(void) {
  return GuardValue([] { return Results().cct; }, 0.0);
}

ZYRAK_API double ZYRAK_CALL zyrakGetCRI(void) {
  return GuardValue([] { return Results().ra; }, 0.0);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGet14CRI(double* cri) {
  return Guard([&] {
    if (cri == nullptr) return zyrak::status::kFailed;
    for (size_t j = 0; j < Results().ri.size(); ++j) cri[j] = Results().ri[j];
    return 1;
  });
}

ZYRAK_API double ZYRAK_CALL zyrakGetPeakWavelength(void) {
  return GuardValue([] { return Results().peakWavelength; }, 0.0);
}

ZYRAK_API double ZYRAK_CALL zyrakGetFWHM(void) {
  return GuardValue([] { return Results().fwhm; }, 0.0);
}

ZYRAK_API double ZYRAK_CALL zyrakGetDominantWL(void) {
  return GuardValue([] { return zyrak::color::DominantWavelength(TheLibrary().color); }, 0.0);
}

ZYRAK_API double ZYRAK_CALL zyrakGetPurity(void) {
  return GuardValue([] { return Results().purity; }, 0.0);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakPowerCal(int32_t start, int32_t end, int32_t step) {
  return Guard([&] { return zyrak::color::SetSampling(TheLibrary().color, start, end, step); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetPower(int32_t start, int32_t end, int32_t step, const double* spectrum,
                                           double* radiometric, double* photometric) {
  return Guard([&] {
    if (spectrum == nullptr || radiometric == nullptr || photometric == nullptr) return zyrak::status::kFailed;
    zyrak::Library& lib = TheLibrary();
    return zyrak::color::PhotopicPower(lib.color, lib.ui, zyrak::color::FindColorTable(), start, end, step,
                                       spectrum, *radiometric, *photometric);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetPowerScotopic(int32_t start, int32_t end, int32_t step, const double* spectrum,
                                                   double* radiometric, double* scotopic) {
  return Guard([&] {
    if (spectrum == nullptr || radiometric == nullptr || scotopic == nullptr) return zyrak::status::kFailed;
    zyrak::Library& lib = TheLibrary();
    return zyrak::color::ScotopicPower(lib.color, lib.ui, zyrak::color::FindColorTable(), start, end, step,
                                       spectrum, *radiometric, *scotopic);
  });
}

}  // extern "C"
