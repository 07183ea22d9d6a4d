// Exports of the spectral toolbox: argument checks, one call into src/dsp/,
// its result. Message boxes go to the library's Ui.
#include <span>

#include "api/ExportFrame.h"
#include "core/Status.h"
#include "dsp/DataExport.h"
#include "dsp/Derivative.h"
#include "dsp/PeakFitting.h"
#include "dsp/Polynomial.h"
#include "dsp/Smoothing.h"
#include "zyrakusb.h"

using namespace zyrak;

namespace {

// The resampled export. The count is cleared first, so a refused call leaves
// it at 0. This form takes the coefficients as nine doubles: the laser
// wavelength, then the four a and the four b coefficients.
int32_t DataExport(Library& lib, const int32_t* params, const double* coefs, const double* spectrum, double* out,
                   int32_t& outCount) {
  outCount = 0;
  if (params == nullptr || coefs == nullptr) return status::kFailed;
  // The nine doubles are spread by index: coefs[0] goes to laserWavelength, coefs[1] to coefs[4]
  // go to a[0] to a[3], and coefs[5] to coefs[8] go to b[0] to b[3]. For example, a[2] comes from
  // coefs[3] and b[2] from coefs[7].
  ExportCoefficients block{};
  block.laserWavelength = coefs[0];
  for (int i = 0; i < 4; ++i) {
    block.a[i] = coefs[1 + i];
    block.b[i] = coefs[5 + i];
  }
  // The third argument is false here and true in the record overload below. Apart from how the
  // block is obtained, it is the only difference between the two calls into dsp::DataExport.
  return dsp::DataExport(params, block, false, spectrum, out, outCount, lib.ui);
}

// The same with the coefficient record.
int32_t DataExport(Library& lib, const int32_t* params, const ExportCoefficients* coefs, const double* spectrum,
                   double* out, int32_t& outCount) {
  outCount = 0;
  if (params == nullptr || coefs == nullptr) return status::kFailed;
  // The record is dereferenced only after the null test above. The count has already been zeroed
  // at this point, just as in the nine-double form.
  return dsp::DataExport(params, *coefs, true, spectrum, out, outCount, lib.ui);
}

}  // namespace

extern "C" {

ZYRAK_API void ZYRAK_CALL zyrakPolyCalc(const double* coefs, int32_t order, double x, double* result) {
  // No result code to refuse with: a null result is left alone, a null
  // coefficient array evaluates like an empty polynomial.
  if (result == nullptr) return;
  *result = coefs == nullptr ? 0.0 : dsp::PolyCalc(coefs, order, x);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakPolyFit(const double* x, const double* y, int32_t count, double* coefs,
                                          int32_t order) {
  // There are no argument checks at this level, so null pointers, count and order all go to
  // dsp::PolyFit as they are. The frame only adds the tables lock and the exception guard.
  return LibraryCall([&](Library&) { return dsp::PolyFit(x, y, count, coefs, order); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSmoothingUSB(int32_t method, int32_t parameter, double* data, int32_t count) {
  // The data pointer must be non-null and count must be at least 1, or the call gets
  // status::kFailed. Both checks run before the body, so the span below never gets a zero length
  // or a negative count cast to size_t.
  return LibraryCall(NonNull(data).Require(count >= 1, status::kFailed), [&](Library&) {
    return dsp::Smooth(method, parameter, std::span<double>(data, static_cast<size_t>(count)));
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakConvertDerivativeDouble(int32_t type, int32_t pointHalf, int32_t polynomialOrder,
                                                          int32_t derivativeOrder, const double* in, double* out,
                                                          int32_t count) {
  // Both buffers must be non-null and count must be at least 1. The Library itself is passed on
  // only through its Ui.
  return LibraryCall(NonNull(in, out).Require(count >= 1, status::kFailed), [&](Library& lib) {
    return dsp::ConvertDerivativeDouble(type, pointHalf, polynomialOrder, derivativeOrder, in, out, count, lib.ui);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakConvertDerivativeInt(int32_t type, int32_t pointHalf, int32_t polynomialOrder,
                                                       int32_t derivativeOrder, const uint16_t* in, double* out,
                                                       int32_t count) {
  // The checks are the same as in the double form. Only the element type of the input differs: it
  // takes uint16_t samples.
  return LibraryCall(NonNull(in, out).Require(count >= 1, status::kFailed), [&](Library& lib) {
    return dsp::ConvertDerivativeInt(type, pointHalf, polynomialOrder, derivativeOrder, in, out, count, lib.ui);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakDifferentiateDouble(int32_t pointInterval, const double* y, const double* x,
                                                      double* out, int32_t count) {
  // All three arrays (y, x and out) must be non-null, and count must be at least 1.
  return LibraryCall(NonNull(y, x, out).Require(count >= 1, status::kFailed),
                     [&](Library& lib) { return dsp::DifferentiateDouble(pointInterval, y, x, out, count, lib.ui); });
}

ZYRAK_API double ZYRAK_CALL zyrakCurveFitting(const double* x, double* y, int32_t count, int32_t method) {
  // LibraryValue does no argument checks. The caller gets -1.0 only when an exception escapes
  // dsp::CurveFitting; otherwise its own return value passes through.
  return LibraryValue(-1.0, [&](Library&) { return dsp::CurveFitting(x, y, count, method); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetPeakFitting(const uint16_t* data, int32_t pixels, int32_t peakIndex,
                                                 int32_t method, double* center) {
  // A null center is refused with dsp::kPeakBadArguments rather than the usual refusal code. The
  // data pointer is not checked here and is left to dsp::GetPeakFitting.
  return LibraryCall(NonNullOr(dsp::kPeakBadArguments, center),
                     [&](Library&) { return dsp::GetPeakFitting(data, pixels, peakIndex, method, *center); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakDataExport(const int32_t* params, const double* coefs, const double* spectrum,
                                             double* out, int32_t* outCount) {
  // The frame checks only outCount. The null tests on params and coefs happen inside the helper,
  // after it has set the count to 0.
  return LibraryCall(NonNull(outCount),
                     [&](Library& lib) { return DataExport(lib, params, coefs, spectrum, out, *outCount); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakDataExport1(const int32_t* params, const ExportCoefficients* coefs,
                                              const double* spectrum, double* out, int32_t* outCount) {
  // This is the same frame as zyrakDataExport. Overload resolution on the coefficient type picks
  // the record helper.
  return LibraryCall(NonNull(outCount),
                     [&](Library& lib) { return DataExport(lib, params, coefs, spectrum, out, *outCount); });
}

// It does no work and always reports 1.
ZYRAK_API int32_t ZYRAK_CALL zyrakSaveData(void) { return 1; }

}  // extern "C"
