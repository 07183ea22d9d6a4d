"""What a spectrum is shown as, over numpy arrays of counts per pixel: less the
dark signal, or as transmittance, reflectance (percent) or absorbance against
a reference, after an optional boxcar average. The same arithmetic as
`zyrak acquire --as ... --boxcar N`.

A ratio whose reference is not above the dark, and an absorbance of a
transmittance that is not positive, are NaN: there is no value there."""

import numpy as np

__all__ = ["absorbance", "boxcar", "dark_corrected", "reflectance", "transmittance"]


def _counts(values, name):
    a = np.asarray(values, dtype=np.float64)
    if a.ndim != 1:
        raise ValueError(f"{name} must be one-dimensional (got shape {a.shape})")
    return a


def _same_length(*named):
    lengths = {name: a.size for name, a in named}
    if len(set(lengths.values())) > 1:
        raise ValueError("the arrays differ in length: " + ", ".join(f"{k} {v}" for k, v in lengths.items()))


def boxcar(values, half):
    """Each value replaced by the mean of the 2*half + 1 values around it; at the
    ends the window shrinks to the values there are, so no pixel is lost."""
    a = _counts(values, "values")
    if int(half) != half or half < 0:
        raise ValueError(f"half must be a whole number of at least 0 (got {half})")
    half = int(half)
    if half == 0 or a.size == 0:
        return a.copy()
    prefix = np.concatenate(([0.0], np.cumsum(a)))
    i = np.arange(a.size)
    lo = np.maximum(0, i - half)
    hi = np.minimum(a.size - 1, i + half)
    return (prefix[hi + 1] - prefix[lo]) / (hi - lo + 1)


def dark_corrected(sample, dark):
    """Counts less the dark signal."""
    s, d = _counts(sample, "sample"), _counts(dark, "dark")
    _same_length(("sample", s), ("dark", d))
    return s - d


def _ratio(sample, dark, reference):
    s, d, r = _counts(sample, "sample"), _counts(dark, "dark"), _counts(reference, "reference")
    _same_length(("sample", s), ("dark", d), ("reference", r))
    white = r - d
    with np.errstate(divide="ignore", invalid="ignore"):
        return np.where(white > 0, (s - d) / np.where(white > 0, white, 1.0), np.nan)


def transmittance(sample, dark, reference):
    """100 (S - D) / (R - D), in percent."""
    return 100.0 * _ratio(sample, dark, reference)


def reflectance(sample, dark, reference):
    """100 (S - D) / (R - D), in percent, against a white standard."""
    return 100.0 * _ratio(sample, dark, reference)


def absorbance(sample, dark, reference):
    """-log10((S - D) / (R - D)), in absorbance units."""
    t = _ratio(sample, dark, reference)
    with np.errstate(divide="ignore", invalid="ignore"):
        return np.where(t > 0, -np.log10(np.where(t > 0, t, 1.0)), np.nan)
