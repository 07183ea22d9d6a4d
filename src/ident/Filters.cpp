#include "ident/Filters.h"

#include "dsp/Derivative.h"
#include "dsp/Smoothing.h"
#include "platform/Ui.h"

namespace zyrak::ident {

void SavGol11(std::span<const double> in, std::span<double> out, int32_t derivative) {
  // Half-width 5 with a quadratic is always a valid filter, so the derivative
  // routine has nothing to say; a private Ui keeps it off the caller's.
  Ui quiet;
  dsp::ConvertDerivativeDouble(dsp::kSavitzkyGolay, 5, 2, derivative, in.data(), out.data(),
                               static_cast<int32_t>(in.size()), quiet);
}

void Smooth5(std::span<double> data) { dsp::SavitzkyGolayTable(data, 2); }

}  // namespace zyrak::ident
