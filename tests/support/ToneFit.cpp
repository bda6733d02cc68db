// ToneFit.cpp: a least-squares fit of one known frequency.
#include "support/ToneFit.h"

#include <cmath>

namespace testing_support {

// Phase is taken from the absolute frame number, not from begin. That changes only how the tone
// splits between sine and cosine, not its fitted power.
double toneResidualDb(const int16_t* samples, int channels, int channel, int64_t begin, int64_t end, int rate,
                      double hz) {
  auto basis = [&](int64_t f, double* v) {
    const double w = 2 * M_PI * hz * static_cast<double>(f) / rate;
    v[0] = std::sin(w);
    v[1] = std::cos(w);
    v[2] = 1.0;
  };
  auto at = [&](int64_t f) { return static_cast<double>(samples[f * channels + channel]); };
  // The normal equations, summed in one pass: a holds basis times basis, b basis times samples.
  double a[3][3] = {}, b[3] = {};
  for (int64_t f = begin; f < end; ++f) {
    double v[3];
    basis(f, v);
    for (int r = 0; r < 3; ++r) {
      b[r] += v[r] * at(f);
      for (int c = 0; c < 3; ++c) a[r][c] += v[r] * v[c];
    }
  }
  for (int p = 0; p < 3; ++p) {  // Gaussian elimination; the basis is well conditioned
    for (int r = p + 1; r < 3; ++r) {
      const double k = a[r][p] / a[p][p];
      for (int c = 0; c < 3; ++c) a[r][c] -= k * a[p][c];
      b[r] -= k * b[p];
    }
  }
  double x[3];
  // Solved from the offset x[2] back to the sine's weight x[0], as each row needs the ones below
  // it.
  for (int r = 2; r >= 0; --r) {
    double sum = b[r];
    for (int c = r + 1; c < 3; ++c) sum -= a[r][c] * x[c];
    x[r] = sum / a[r][r];
  }
  double tone = 0, rest = 0;
  for (int64_t f = begin; f < end; ++f) {
    double v[3];
    basis(f, v);
    const double fit = x[0] * v[0] + x[1] * v[1];
    tone += fit * fit;
    rest += std::pow(at(f) - fit - x[2], 2);
  }
  // A power ratio, hence 10 and not 20: rest 1 against tone 1000 gives -30 dB.
  return 10 * std::log10(rest / tone);
}

}  // namespace testing_support
