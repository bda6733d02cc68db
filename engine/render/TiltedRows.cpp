// TiltedRows.cpp: the per-row copies of a picture tipped about its x axis.
#include "render/TiltedRows.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kMinClipW = 1e-4;        // on or behind the eye below this
constexpr double kSameRowPixels = 0.01;   // both ends of a picture row on one output row
constexpr double kSameDepth = 1e-5;       // relative: u stays linear along the row
constexpr double kOnTexelEdge = 1e-3;     // texels: a row end this close to an edge starts a whole texel

// Local (x, y, 0) to output pixels through clip space and the viewport.
class Projection {
 public:
  Projection(const Mat4& toClip, const Viewport& viewport) : _m(toClip.m) {
    Affine2D toPixel = viewport.designToPixel();
    _sx = toPixel.a * viewport.designWidth() / 2.0;
    _ox = toPixel.tx + _sx;
    _sy = toPixel.d * viewport.designHeight() / 2.0;
    _oy = toPixel.ty + _sy;
  }

  double w(double x, double y) const { return _m[3] * x + _m[7] * y + _m[15]; }
  double px(double x, double y) const { return _sx * (_m[0] * x + _m[4] * y + _m[12]) / w(x, y) + _ox; }
  double py(double x, double y) const { return _sy * (_m[1] * x + _m[5] * y + _m[13]) / w(x, y) + _oy; }

  // The local y whose row (at local x) lands on output row height pixelY; none when edge-on.
  bool localY(double pixelY, double x, double& y) const {
    double ndcY = (pixelY - _oy) / _sy;
    double den = _m[5] - ndcY * _m[7];
    if (std::fabs(den) < 1e-12) return false;
    y = (ndcY * (_m[3] * x + _m[15]) - (_m[1] * x + _m[13])) / den;
    return true;
  }

 private:
  const float* _m;
  double _sx, _ox, _sy, _oy;
};

// The first output pixel whose centre lies at or right of (below) x.
int pixelFrom(double x) { return static_cast<int>(std::ceil(x - 0.5)); }

// The same, kept within from..to (pixels) before the cast.
int pixelWithin(double x, int from, int to) { return pixelFrom(std::clamp(x, static_cast<double>(from), static_cast<double>(to))); }

// Rows of the picture stay rows on the output: no turn about another axis, no mirror, all in front of the eye.
bool rowsStayRows(const Projection& p, const RectF& d) {
  const double x0 = d.x, x1 = d.x + d.w;
  for (double y : {static_cast<double>(d.y), static_cast<double>(d.y) + d.h}) {
    double w0 = p.w(x0, y), w1 = p.w(x1, y);
    if (!(w0 > kMinClipW && w1 > kMinClipW)) return false;
    if (std::fabs(w0 - w1) > kSameDepth * std::max(w0, w1)) return false;
    if (std::fabs(p.py(x0, y) - p.py(x1, y)) > kSameRowPixels) return false;
    if (!(p.px(x1, y) > p.px(x0, y))) return false;
  }
  return true;
}

// One output row: the texels s0..s1 (picture pixels, continuous) lie over output x xl..xr.
struct RowSpan {
  int row = 0;       // picture row
  int pixelY = 0;    // output row
  double xl = 0, xr = 0, s0 = 0, s1 = 0;

  double texelAt(double x) const { return s0 + (x - xl) * (s1 - s0) / (xr - xl); }
  double xAt(double s) const { return xl + (s - s0) * (xr - xl) / (s1 - s0); }
};

void addCopy(std::vector<RowCopy>& out, int y, int texel, int texels, int row, int from, int to) {
  if (to > from && texels > 0) out.push_back({{texel, row, texels, 1}, {from, y, to - from, 1}});
}

// Splits the visible part of a row into copies whose ends are texel edges (or the clip):
// a texel cut by the clip becomes a copy of its own, the whole texels between share one.
void addRow(std::vector<RowCopy>& out, const RowSpan& r, const PixelRect& clip, int textureWidth) {
  const double left = clip.x, right = static_cast<double>(clip.x) + clip.w;
  double vl = std::clamp(r.xl, left, right), vr = std::clamp(r.xr, left, right);
  int start = pixelFrom(vl), end = pixelFrom(vr);
  if (start >= end) return;
  double sl = r.texelAt(vl), sr = r.texelAt(vr);
  int lastColumn = textureWidth - 1;
  int first = std::clamp(static_cast<int>(std::floor(sl)), 0, lastColumn);
  int last = std::clamp(static_cast<int>(std::ceil(sr)) - 1, first, lastColumn);
  if (first == last) {
    addCopy(out, r.pixelY, first, 1, r.row, start, end);
    return;
  }
  bool wholeFirst = sl - std::floor(sl) < kOnTexelEdge, wholeLast = std::ceil(sr) - sr < kOnTexelEdge;
  int midFrom = wholeFirst ? first : first + 1, midTo = wholeLast ? last + 1 : last;
  int midStart = wholeFirst ? start : pixelWithin(r.xAt(first + 1), start, end);
  int midEnd = wholeLast ? end : pixelWithin(r.xAt(last), midStart, end);
  if (!wholeFirst) addCopy(out, r.pixelY, first, 1, r.row, start, midStart);
  addCopy(out, r.pixelY, midFrom, midTo - midFrom, r.row, midStart, midEnd);
  if (!wholeLast) addCopy(out, r.pixelY, last, 1, r.row, midEnd, end);
}

}  // namespace

bool TiltedRows::plan(const Mat4& toClip, const RectF& dest, const RectF& uv, int textureWidth, int textureHeight,
                      const Viewport& viewport, const PixelRect& clip, std::vector<RowCopy>& out) {
  out.clear();
  if (textureWidth <= 0 || textureHeight <= 0 || !(uv.w > 0.0f) || !(dest.w > 0.0f) || !(dest.h > 0.0f)) return false;
  Projection p(toClip, viewport);
  if (!rowsStayRows(p, dest)) return false;
  const double xMid = dest.x + dest.w / 2.0, x0 = dest.x, x1 = static_cast<double>(dest.x) + dest.w;
  double yBottom = p.py(xMid, dest.y), yTop = p.py(xMid, static_cast<double>(dest.y) + dest.h);
  // Clamped before the cast: an edge close to the eye lies far outside any clip.
  int firstRow = pixelWithin(std::min(yBottom, yTop), clip.y, clip.y + clip.h);
  int endRow = pixelWithin(std::max(yBottom, yTop), clip.y, clip.y + clip.h);
  for (int pixelY = firstRow; pixelY < endRow; ++pixelY) {
    double y = 0.0;
    if (!p.localY(pixelY + 0.5, xMid, y)) continue;
    double fromBottom = std::clamp((y - dest.y) / dest.h, 0.0, 1.0);
    double v = uv.y + (1.0 - fromBottom) * uv.h;
    RowSpan span;
    span.row = std::clamp(static_cast<int>(std::floor(v * textureHeight)), 0, textureHeight - 1);
    span.pixelY = pixelY;
    span.xl = p.px(x0, y);
    span.xr = p.px(x1, y);
    span.s0 = static_cast<double>(uv.x) * textureWidth;
    span.s1 = (static_cast<double>(uv.x) + uv.w) * textureWidth;
    if (span.xr > span.xl) addRow(out, span, clip, textureWidth);
  }
  return true;
}

}  // namespace engine
