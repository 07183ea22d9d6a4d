// LU decomposition (Crout, implicit partial pivoting) and the matching
// forward/back substitution, on the dense containers. Used by the
// Savitzky-Golay weights and by whoever needs a small linear solve.
#pragma once

#include "dsp/Containers.h"

namespace zyrak {
class Ui;
}

namespace zyrak::dsp {

// Decomposes the square matrix `a` in place into its LU form. `permutation`
// (a.Rows() long) receives the row exchanged at each column; `parity` becomes
// +1.0 or -1.0 for an even or odd number of exchanges. An all-zero row shows
// "Singular matrix in routine ludcmp" and the decomposition goes on; a zero
// pivot is replaced by 1e-20, so the result stays finite but meaningless.
void ludcmp(DoubleMatrix& a, IntVector& permutation, double& parity, Ui& ui);

// Solves a x = b for the LU form left by ludcmp; b is overwritten with x.
void lubksb(const DoubleMatrix& a, const IntVector& permutation, DoubleVector& b);

}  // namespace zyrak::dsp
