// The ruler window's bar: the face composed over the fill once, the turned bar placed
// into a bitmap by the program's own code, and the plain reference it is held to.
#include "ruler_window.h"

#include "gdiplus_all.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// A colour at an opacity, premultiplied, as the DIB holds it (0xAARRGGBB).
std::uint32_t premultiplied(qm::TAlphaColor c, float opacity) {
    const double a = double((c >> 24) & 0xFF) * std::clamp(double(opacity), 0.0, 1.0) / 255;
    const auto ch = [&](int shift) {
        return std::uint32_t(std::lround(((c >> shift) & 0xFF) * a));
    };
    return (std::uint32_t(std::lround(a * 255)) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

// Each channel of a premultiplied pixel times `k` in 0..256.
inline std::uint32_t scaled(std::uint32_t p, std::uint32_t k) {
    const std::uint32_t rb = ((p & 0x00FF00FFu) * k >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u;
    return rb | ag;
}

} // namespace

TForm1::TurnedBar TForm1::turnedBar() const {
    const double s = scale_;
    const double a = double(Rectangle1.RotationAngle) * 3.14159265358979323846 / 180;
    // The face shows its Round(width) of the bar; the fill alone beyond it.
    return {s,
            std::cos(a),
            std::sin(a),
            double(Rectangle1.Width) * s,
            double(Rectangle1.Height) * s,
            std::min(double(rulerState.haba) * s, double(barImageW_)),
            premultiplied(Rectangle1.Fill, Rectangle1.Opacity)};
}

void TForm1::composeBar() {
    const std::uint32_t fill = premultiplied(Rectangle1.Fill, Rectangle1.Opacity);
    if (composedVersion_ == faceVersion_ && composedFill_ == Rectangle1.Fill &&
        composedOpacity_ == Rectangle1.Opacity && (!Image1 || !barImage_.empty()))
        return;
    composedVersion_ = faceVersion_;
    composedFill_ = Rectangle1.Fill;
    composedOpacity_ = Rectangle1.Opacity;
    barImage_.clear();
    barImageW_ = barImageH_ = 0;
    if (!Image1) return;
    const int fw = int(Image1->GetWidth()), fh = int(Image1->GetHeight());
    Gdiplus::BitmapData data;
    Gdiplus::Rect all(0, 0, fw, fh);
    if (Image1->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) !=
        Gdiplus::Ok)
        return;
    barImage_.resize(std::size_t(fw) * std::size_t(fh));
    const std::uint32_t k =
        std::uint32_t(std::lround(std::clamp(double(Rectangle1.Opacity), 0.0, 1.0) * 256));
    for (int y = 0; y < fh; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const BYTE*>(data.Scan0) + std::ptrdiff_t(y) * data.Stride);
        for (int x = 0; x < fw; ++x) {
            // The face at the bar's opacity over the fill.
            const std::uint32_t f = scaled(row[x], k);
            barImage_[std::size_t(y) * std::size_t(fw) + std::size_t(x)] =
                f + scaled(fill, 256 - ((f >> 24) + ((f >> 24) >> 7)));
        }
    }
    Image1->UnlockBits(&data);
    barImageW_ = fw;
    barImageH_ = fh;
}

void TForm1::drawBarTurned(std::uint32_t* px, int dibW, int dibH, const qm::RectI& v, double from,
                           double to, std::vector<std::pair<int, int>>& spans,
                           const RECT* only) const {
    const auto [s, c, sn, W, H, faceEnd, fill] = turnedBar();
    // The bar's antialiased end belongs to the piece that ends there.
    if (from > 0 && from * s >= W) return;
    const int fw = barImageW_, fh = barImageH_;
    const auto texel = [&](int x, int y) -> std::uint32_t {
        if (x < 0) x = 0;
        if (y < 0) y = 0;
        if (y >= fh) y = fh - 1;
        if (fw == 0 || x >= int(faceEnd) || fh == 0) return fill;
        return barImage_[std::size_t(y) * std::size_t(fw) + std::size_t(x)];
    };
    // Where this piece starts and ends, in the bar's device pixels; a cut inside the bar
    // is hard (the next piece goes on from it), the bar's own ends are antialiased.
    const bool cutFrom = from > 0, cutTo = std::isfinite(to) && to * s < W;
    const double uFrom = cutFrom ? from * s : -1, uTo = cutTo ? to * s : W + 1;
    const int yFrom = only ? std::max(0, int(only->top)) : 0,
              yTo = only ? std::min(dibH, int(only->bottom)) : dibH;
    for (int y = yFrom; y < yTo; ++y) {
        // The pixel centres of this row, in bar pixels, at x = 0, and per step in x.
        const double fy = double(v.y) + (y + 0.5) / s - Rectangle1.Y;
        const double fx0 = double(v.x) + 0.5 / s - Rectangle1.X;
        const double u0 = (fx0 * c + fy * sn) * s, t0 = (-fx0 * sn + fy * c) * s;
        const double du = c, dt = -sn;
        // The columns where u lies in -1..W+1 and t in -1..H+1.
        double lo = only ? std::max(0.0, double(only->left)) : 0,
               hi = (only ? std::min(dibW, int(only->right)) : dibW) - 1.0;
        const auto within = [&](double start, double step, double from, double to) {
            if (std::abs(step) < 1e-12) {
                if (start < from || start > to) hi = -1;
                return;
            }
            double x0 = (from - start) / step, x1 = (to - start) / step;
            if (x0 > x1) std::swap(x0, x1);
            lo = std::max(lo, std::ceil(x0));
            hi = std::min(hi, std::floor(x1));
        };
        within(u0, du, uFrom - 1, uTo + 1);
        within(t0, dt, -1, H + 1);
        if (!(lo <= hi)) continue;
        const int x0 = int(lo), x1 = int(hi) + 1;
        auto& span = spans[std::size_t(y)];
        span = span.first < span.second
                   ? std::pair<int, int>{std::min(span.first, x0), std::max(span.second, x1)}
                   : std::pair<int, int>{x0, x1};
        std::uint32_t* out = px + std::size_t(y) * std::size_t(dibW);
        // Along the row in 16.16 fixed point: the sample point (pixel centre less half a
        // texel) and its steps.
        constexpr double kOne = 65536;
        std::int64_t su = std::llround((u0 + du * x0 - 0.5) * kOne);
        std::int64_t st = std::llround((t0 + dt * x0 - 0.5) * kOne);
        const std::int64_t dsu = std::llround(du * kOne), dst = std::llround(dt * kOne);
        // Inside by more than half a pixel from every side: whole coverage.
        const std::int64_t suMax = std::llround((W - 1) * kOne),
                           stMax = std::llround((H - 1) * kOne);
        for (int x = x0; x < x1; ++x, su += dsu, st += dst) {
            if (cutFrom || cutTo) { // each pixel belongs to the piece its centre is in
                const double uc = u0 + du * x;
                if ((cutFrom && uc < uFrom) || (cutTo && uc >= uTo)) continue;
            }
            // Texel centres sit at half-integers: the sample lies between iu and iu + 1.
            const std::int64_t fu = su + 2 * std::int64_t(kOne), ft = st + 2 * std::int64_t(kOne);
            const int iu = int(fu >> 16) - 2, it = int(ft >> 16) - 2;
            const std::uint32_t wu = std::uint32_t(fu >> 8) & 0xFF,
                                wt = std::uint32_t(ft >> 8) & 0xFF;
            std::uint32_t sample;
            if (iu >= 0 && iu + 1 < int(faceEnd) && it >= 0 && it + 1 < fh) {
                const std::uint32_t* p = barImage_.data() + std::size_t(it) * std::size_t(fw) + iu;
                const std::uint32_t top = scaled(p[0], 256 - wu) + scaled(p[1], wu);
                const std::uint32_t bottom = scaled(p[fw], 256 - wu) + scaled(p[fw + 1], wu);
                sample = scaled(top, 256 - wt) + scaled(bottom, wt);
            } else {
                const std::uint32_t top =
                    scaled(texel(iu, it), 256 - wu) + scaled(texel(iu + 1, it), wu);
                const std::uint32_t bottom =
                    scaled(texel(iu, it + 1), 256 - wu) + scaled(texel(iu + 1, it + 1), wu);
                sample = scaled(top, 256 - wt) + scaled(bottom, wt);
            }
            if (su >= 0 && su <= suMax && st >= 0 && st <= stMax) {
                out[x] = sample;
                continue;
            }
            // Edge coverage along each axis, for antialiased sides.
            const double u = double(su) / kOne + 0.5, t = double(st) / kOne + 0.5;
            const double cu = std::clamp(std::min(u, W - u) + 0.5, 0.0, 1.0);
            const double ct = std::clamp(std::min(t, H - t) + 0.5, 0.0, 1.0);
            const std::uint32_t cover = std::uint32_t(cu * ct * 256 + 0.5);
            if (cover != 0) out[x] = cover >= 256 ? sample : scaled(sample, cover);
        }
    }
}

SIZE TForm1::faceBitmapSize() const {
    return Image1 ? SIZE{LONG(Image1->GetWidth()), LONG(Image1->GetHeight())} : SIZE{0, 0};
}

std::vector<std::uint32_t> TForm1::referenceBar() const {
    // Each pixel the average of 4 × 4 points inside it, each taking the texel it falls
    // on (or nothing outside the bar): slow, plain, and independent of the placing's
    // interpolation and edge coverage.
    std::vector<std::uint32_t> out(std::size_t(dibW_) * std::size_t(dibH_), 0);
    if (out.empty() || !barShown()) return out;
    const qm::RectI& v = viewport_.rect;
    const auto [s, c, sn, W, H, faceEnd, fill] = turnedBar();
    for (int y = 0; y < dibH_; ++y)
        for (int x = 0; x < dibW_; ++x) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const double fx = v.x + (x + (i + 0.5) / 4) / s - Rectangle1.X;
                    const double fy = v.y + (y + (j + 0.5) / 4) / s - Rectangle1.Y;
                    const double u = (fx * c + fy * sn) * s, t = (-fx * sn + fy * c) * s;
                    if (u < 0 || u >= W || t < 0 || t >= H || u < mainFrom_ * s) continue;
                    const int iu = int(u), it = std::min(int(t), barImageH_ - 1);
                    const std::uint32_t p = (u < faceEnd && barImageH_ > 0)
                                                ? barImage_[std::size_t(it) * barImageW_ + iu]
                                                : fill;
                    for (int k = 0; k < 4; ++k)
                        sum[k] += (p >> (8 * k)) & 0xFF;
                }
            std::uint32_t p = 0;
            for (int k = 0; k < 4; ++k)
                p |= ((sum[k] + 8) / 16) << (8 * k);
            out[std::size_t(y) * dibW_ + x] = p;
        }
    return out;
}
