// The ruler window's drawing: the face, the turned bar, the frame handed to the
// system.
#include "ruler_window.h"

#include "forms.h"
#include "gdiplus_all.h"
#include "number_text.h"
#include "ruler_keys.h"
#include "ruler_parts.h"
#include "ruler_texts.h"
#include "settings_io.h"
#include "settings_location.h"
#include "win_util.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <vector>

using namespace qm::win::ruler;

namespace {

using qm::win::wide;

// What handing a layered window's frame to the system costs besides its area, in
// device pixels of area (measured under wine: about 1.8 ms a call, 6 ns a pixel).
constexpr double kUpdateCallPixels = 300000;

Gdiplus::Color withOpacity(qm::TAlphaColor c, float opacity) {
    const double a = double((c >> 24) & 0xFF) * std::clamp(double(opacity), 0.0, 1.0);
    return Gdiplus::Color(BYTE(std::lround(a)), BYTE((c >> 16) & 0xFF), BYTE((c >> 8) & 0xFF),
                          BYTE(c & 0xFF));
}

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

// A GDI+ font for a font description; a family that is not installed falls back to
// a generic one, as the settings file may name any family.
std::unique_ptr<Gdiplus::Font> makeFont(const qm::FontDesc& d) {
    int style = Gdiplus::FontStyleRegular;
    if (d.style & qm::fsBold) style |= Gdiplus::FontStyleBold;
    if (d.style & qm::fsItalic) style |= Gdiplus::FontStyleItalic;
    if (d.style & qm::fsUnderline) style |= Gdiplus::FontStyleUnderline;
    if (d.style & qm::fsStrikeOut) style |= Gdiplus::FontStyleStrikeout;
    const float size = std::clamp(d.size, 1.0f, 200.0f);
    const std::wstring candidates[] = {wide(d.family), wide(qm::win::systemFontFamily()), L"Arial",
                                       L"Liberation Sans"};
    for (const auto& name : candidates) {
        Gdiplus::FontFamily family(name.c_str());
        if (!family.IsAvailable()) continue;
        auto f = std::make_unique<Gdiplus::Font>(&family, size, style, Gdiplus::UnitPixel);
        if (f->GetLastStatus() == Gdiplus::Ok) return f;
    }
    return std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(), size, style,
                                           Gdiplus::UnitPixel);
}

bool sameFont(const qm::FontDesc& a, const qm::FontDesc& b) {
    return a.family == b.family && a.size == b.size && a.style == b.style;
}

// Looking a family up costs a font enumeration: the last fonts are kept.
const Gdiplus::Font& cachedFont(const qm::FontDesc& d) {
    static std::vector<std::pair<qm::FontDesc, std::unique_ptr<Gdiplus::Font>>> cache;
    for (const auto& [desc, font] : cache)
        if (sameFont(desc, d)) return *font;
    if (cache.size() >= 4) cache.erase(cache.begin());
    cache.emplace_back(d, makeFont(d));
    return *cache.back().second;
}
} // namespace

namespace qm::win::ruler {

// A top-down 32-bit DIB of w × h selected into `dc` in place of `dib` (which is
// deleted; the DC's own first bitmap is kept in `first`). False when there is no memory
// for it: the last frame stays.
bool replaceDib(HDC dc, int w, int h, HBITMAP& dib, HGDIOBJ& first, void*& bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* newBits = nullptr;
    HBITMAP made = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &newBits, nullptr, 0);
    if (!made) return false;
    HGDIOBJ old = SelectObject(dc, made);
    if (!first) first = old;
    if (dib) DeleteObject(dib);
    dib = made;
    bits = newBits;
    return true;
}

// Clears, row by row, the columns a frame drew (the next frame draws anew).
void clearSpans(std::uint32_t* bits, int w, int h, const std::vector<std::pair<int, int>>& spans) {
    for (std::size_t y = 0; y < spans.size() && y < std::size_t(h); ++y) {
        const auto [x0, x1] = spans[y];
        if (x1 > x0)
            std::memset(bits + y * std::size_t(w) + std::size_t(x0), 0, std::size_t(x1 - x0) * 4);
    }
}

// Hands a premultiplied bitmap to a layered window standing at `dst`.
void handOver(HWND hwnd, HDC dc, POINT dst, SIZE size, const RECT* dirty) {
    POINT src{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof info;
    info.pptDst = &dst;
    info.psize = &size;
    info.hdcSrc = dc;
    info.pptSrc = &src;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    info.prcDirty = dirty;
    UpdateLayeredWindowIndirect(hwnd, &info);
}

} // namespace qm::win::ruler

void TForm1::memoriKak(qm::TAlphaColor iro) {
    ++memoriRuns;
    auto& s = rulerState;
    const qm::FontDesc font = Form2 ? Form2->lblTextFont : lblDmy;
    if (!faceFontKnown_ || !sameFont(font, faceFont_)) {
        // The size of "100" in the sample font stands for every number's box.
        const Gdiplus::Font* f = &cachedFont(font);
        Gdiplus::Bitmap probe(1, 1, PixelFormat32bppPARGB);
        Gdiplus::Graphics g(&probe);
        Gdiplus::RectF box;
        g.MeasureString(L"100", 3, f, Gdiplus::PointF(0, 0),
                        Gdiplus::StringFormat::GenericTypographic(), &box);
        faceHundred_ = {box.Width, double(f->GetHeight(96.0f))};
        // A font the system cannot measure still gets boxes of a sensible size.
        if (!(faceHundred_.width > 0)) faceHundred_.width = 1.7 * font.size;
        if (!(faceHundred_.height > 0)) faceHundred_.height = 1.2 * font.size;
        faceFont_ = font;
        faceFontKnown_ = true;
        faceTexts_.clear();
    }
    updateMonitor();
    const qm::ScaleMarks marks = units.marks(scale_);
    const qm::ScaleFace face = qm::layoutScale(Rectangle1.Width, Rectangle1.Height, s.sasiIro, iro,
                                               faceHundred_, s.haba, marks);
    Circle1Fill = s.sasiIro;
    if (face.bitmapWidth <= 0 || face.bitmapHeight <= 0) return;
    // The face is drawn for the width rounded up to a step, at the monitor's
    // resolution, and only when something it shows changed: the bar shows its own
    // width of it.
    const FaceKey key{font,
                      face.background,
                      face.ink,
                      qm::faceStepWidth(face.bitmapWidth),
                      face.bitmapHeight,
                      scale_,
                      units.unit(),
                      marks.logicalPerTick};
    if (Image1 && faceKey_ && sameFont(faceKey_->font, key.font) &&
        faceKey_->background == key.background && faceKey_->ink == key.ink &&
        faceKey_->stepWidth == key.stepWidth && faceKey_->height == key.height &&
        faceKey_->scale == key.scale && faceKey_->unit == key.unit &&
        faceKey_->perTick == key.perTick)
        return;
    std::int32_t stepHaba = 0;
    const qm::ScaleFace drawn = qm::layoutScale(float(key.stepWidth), Rectangle1.Height, s.sasiIro,
                                                iro, faceHundred_, stepHaba, marks);
    const int pw = int(std::ceil(key.stepWidth * scale_));
    const int ph = int(std::ceil(key.height * scale_));
    // Never cleared: a new size gives a new, transparent face, while the same size
    // keeps the previous one under the new drawing.
    if (!Image1 || int(Image1->GetWidth()) != pw || int(Image1->GetHeight()) != ph) {
        Image1 = std::make_unique<Gdiplus::Bitmap>(pw, ph, PixelFormat32bppPARGB);
        if (Image1->GetLastStatus() != Gdiplus::Ok) {
            Image1.reset(); // no memory for it: no face rather than a failure
            faceKey_.reset();
            return;
        }
    }
    faceKey_ = key;
    ++faceVersion_;
    Gdiplus::Graphics g(Image1.get());
    g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    g.ScaleTransform(float(scale_), float(scale_));
    Gdiplus::SolidBrush background(withOpacity(face.background, 1));
    g.FillRectangle(&background, 0, 0, key.stepWidth, key.height);
    // Lines are axis-aligned: each a crisp one-unit strip on the whole-unit grid.
    Gdiplus::SolidBrush ink(withOpacity(face.ink, 1));
    for (const auto& l : drawn.lines) {
        if (l.x1 == l.x2)
            g.FillRectangle(&ink, Gdiplus::RectF(float(l.x1), float(l.y1), 1, float(l.y2 - l.y1)));
        else
            g.FillRectangle(&ink, Gdiplus::RectF(float(l.x1), float(l.y1), float(l.x2 - l.x1), 1));
    }
    // A drag redraws the same numbers again and again: each is rendered once per font
    // and colour, then only copied into its box.
    if (face.ink != faceInk_) {
        faceTexts_.clear();
        faceInk_ = face.ink;
    }
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit); // grayscale
    for (const auto& t : drawn.texts) {
        const FaceText& text = faceText(t.text, font, face.ink);
        if (!text.bitmap) continue;
        const double bw = t.right - t.left, bh = t.bottom - t.top;
        const double x = t.horizontal == qm::TextAlign::Leading  ? t.left
                         : t.horizontal == qm::TextAlign::Center ? t.left + (bw - text.width) / 2
                                                                 : t.right - text.width;
        const double y = t.vertical == qm::TextAlign::Leading  ? t.top
                         : t.vertical == qm::TextAlign::Center ? t.top + (bh - text.height) / 2
                                                               : t.bottom - text.height;
        if (scale_ == 1) {
            g.DrawImage(text.bitmap.get(), INT(std::lround(x)) - kTextPad,
                        INT(std::lround(y)) - kTextPad);
        } else { // drawn at the monitor's resolution, not a copy scaled up
            const std::wstring w = wide(t.text);
            g.DrawString(w.c_str(), int(w.size()), &cachedFont(font),
                         Gdiplus::PointF(float(std::lround(x)), float(std::lround(y))),
                         Gdiplus::StringFormat::GenericTypographic(), &ink);
        }
    }
}

const TForm1::FaceText& TForm1::faceText(const std::string& text, const qm::FontDesc& font,
                                         qm::TAlphaColor ink) {
    auto it = faceTexts_.find(text);
    if (it != faceTexts_.end()) return it->second;
    FaceText out;
    const Gdiplus::Font* f = &cachedFont(font);
    const std::wstring w = wide(text);
    Gdiplus::RectF box;
    {
        Gdiplus::Bitmap probe(1, 1, PixelFormat32bppPARGB);
        Gdiplus::Graphics g(&probe);
        g.MeasureString(w.c_str(), int(w.size()), f, Gdiplus::PointF(0, 0),
                        Gdiplus::StringFormat::GenericTypographic(), &box);
    }
    out.width = box.Width;
    out.height = double(f->GetHeight(96.0f));
    const int bw = int(std::ceil(out.width)) + 2 * kTextPad;
    const int bh = int(std::ceil(out.height)) + 2 * kTextPad;
    if (bw > 0 && bh > 0 && bw < 4096 && bh < 4096) {
        out.bitmap = std::make_unique<Gdiplus::Bitmap>(bw, bh, PixelFormat32bppPARGB);
        Gdiplus::Graphics g(out.bitmap.get());
        g.Clear(Gdiplus::Color(0, 0, 0, 0));
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit); // grayscale
        Gdiplus::SolidBrush brush(withOpacity(ink, 1));
        g.DrawString(w.c_str(), int(w.size()), f, Gdiplus::PointF(float(kTextPad), float(kTextPad)),
                     Gdiplus::StringFormat::GenericTypographic(), &brush);
    }
    return faceTexts_.emplace(text, std::move(out)).first->second;
}

// ---- geometry and drawing ----

POINT TForm1::screenPointOf(qm::PointF p) const {
    return {LONG(std::lround((p.x + Left()) * scale_)), LONG(std::lround((p.y + Top()) * scale_))};
}

qm::PointF TForm1::formPointAt(POINT screen) const {
    return {float(screen.x / scale_ - Left()), float(screen.y / scale_ - Top())};
}

void TForm1::geometryChanged(bool) {
    // A layered window is moved, resized and repainted in one call, and each call
    // costs in proportion to its area: the window holds the ruler tightly. During a
    // handle drag it keeps its size while the ruler stays inside, growing in steps (a
    // new size is a new bitmap and a whole drawing); the drag's end shrinks it.
    const qm::RulerGeometry g = rulerGeometry();
    const float angle = Rectangle1.RotationAngle;
    pieceStarts_ = barShown() ? qm::barPieceStarts(g, angle, kUpdateCallPixels / (scale_ * scale_),
                                                   int(pieceStarts_.size()))
                              : std::vector<double>{0};
    mainFrom_ = pieceStarts_.back();
    const qm::RulerGeometry mine =
        mainFrom_ > 0 ? qm::barPiece(g, angle, mainFrom_, INFINITY, true) : g;
    viewport_ = handleDrag_ ? qm::followTightViewport(mine, angle, viewport_)
                            : qm::tightViewport(mine, angle);
    if (shown_) render();
}

std::uint32_t TForm1::pixelAt(qm::PointF p) const {
    if (!bits_) return 0;
    const int x = int(std::floor((p.x - viewport_.rect.x) * scale_));
    const int y = int(std::floor((p.y - viewport_.rect.y) * scale_));
    if (x < 0 || y < 0 || x >= dibW_ || y >= dibH_) return 0;
    return static_cast<const std::uint32_t*>(
        bits_)[std::size_t(y) * std::size_t(dibW_) + std::size_t(x)];
}

RECT TForm1::coverInDib() const {
    // What the bar and the handle cover, in the DIB's pixels, with a margin for the
    // antialiased edges.
    std::vector<qm::PointF> pts;
    if (barShown())
        pts = qm::turnedRect({Rectangle1.X, Rectangle1.Y}, Rectangle1.RotationAngle,
                             Rectangle1.Width, Rectangle1.Height);
    const auto h = handleRect();
    if (std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(h.w) && std::isfinite(h.h)) {
        pts.push_back({h.x, h.y});
        pts.push_back({h.x + h.w, h.y + h.h});
    }
    if (pts.empty()) return {0, 0, 0, 0};
    double l = pts[0].x, t = pts[0].y, r = l, b = t;
    for (const auto& p : pts) {
        l = std::min(l, double(p.x));
        t = std::min(t, double(p.y));
        r = std::max(r, double(p.x));
        b = std::max(b, double(p.y));
    }
    const qm::RectI& v = viewport_.rect;
    auto px = [&](double u, int origin, int limit) {
        return LONG(std::clamp(std::floor((u - origin) * scale_), 0.0, double(limit)));
    };
    constexpr double m = 3;
    return {px(l - m, v.x, dibW_), px(t - m, v.y, dibH_), px(std::ceil(r + m + 1), v.x, dibW_),
            px(std::ceil(b + m + 1), v.y, dibH_)};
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
                           double to, std::vector<std::pair<int, int>>& spans) const {
    const double s = scale_;
    const double a = double(Rectangle1.RotationAngle) * 3.14159265358979323846 / 180;
    const double c = std::cos(a), sn = std::sin(a);
    // In the bar's own device pixels: along it (u) and across it (t).
    const double W = double(Rectangle1.Width) * s, H = double(Rectangle1.Height) * s;
    // The face shows its Round(width) of the bar; the fill alone beyond it.
    const double faceEnd = std::min(double(rulerState.haba) * s, double(barImageW_));
    const std::uint32_t fill = premultiplied(Rectangle1.Fill, Rectangle1.Opacity);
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
    for (int y = 0; y < dibH; ++y) {
        // The pixel centres of this row, in bar pixels, at x = 0, and per step in x.
        const double fy = double(v.y) + (y + 0.5) / s - Rectangle1.Y;
        const double fx0 = double(v.x) + 0.5 / s - Rectangle1.X;
        const double u0 = (fx0 * c + fy * sn) * s, t0 = (-fx0 * sn + fy * c) * s;
        const double du = c, dt = -sn;
        // The columns where u lies in -1..W+1 and t in -1..H+1.
        double lo = 0, hi = dibW - 1;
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
        spans[std::size_t(y)] = {x0, x1};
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
    const double s = scale_;
    const double a = double(Rectangle1.RotationAngle) * 3.14159265358979323846 / 180;
    const double c = std::cos(a), sn = std::sin(a);
    const double W = double(Rectangle1.Width) * s, H = double(Rectangle1.Height) * s;
    const double faceEnd = std::min(double(rulerState.haba) * s, double(barImageW_));
    const std::uint32_t fill = premultiplied(Rectangle1.Fill, Rectangle1.Opacity);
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

void TForm1::render() {
    const qm::RectI& v = viewport_.rect;
    const int w = std::max(1, int(std::ceil(v.w * scale_)));
    const int h = std::max(1, int(std::ceil(v.h * scale_)));
    if (!memDC_) {
        memDC_ = CreateCompatibleDC(nullptr);
        if (!memDC_) return;
    }
    // Only what the ruler covered and now covers is drawn and handed over, unless the
    // window moved within the form or changed its size.
    bool whole = v.x != drawnAt_.x || v.y != drawnAt_.y;
    if (w != dibW_ || h != dibH_) {
        whole = true;
        if (!replaceDib(memDC_, w, h, dib_, oldBitmap_, bits_)) return;
        dibW_ = w;
        dibH_ = h;
    }
    drawnAt_ = {v.x, v.y};
    const RECT now = coverInDib();
    RECT dirty{0, 0, w, h};
    if (!whole) UnionRect(&dirty, &lastCover_, &now);
    lastCover_ = now;
    if (dirty.right <= dirty.left || dirty.bottom <= dirty.top) return;
    auto* px = static_cast<std::uint32_t*>(bits_);
    if (whole) {
        std::memset(px, 0, std::size_t(w) * std::size_t(h) * 4);
    } else {
        // Only what the last frame drew: the bar's spans and the handle's box.
        clearSpans(px, w, h, barSpans_);
        for (LONG y = std::max(lastHandle_.top, 0L); y < std::min(lastHandle_.bottom, LONG(h));
             ++y) {
            const LONG x0 = std::max(lastHandle_.left, 0L),
                       x1 = std::min(lastHandle_.right, LONG(w));
            if (x1 > x0)
                std::memset(px + std::size_t(y) * std::size_t(w) + std::size_t(x0), 0,
                            std::size_t(x1 - x0) * 4);
        }
    }
    barSpans_.assign(std::size_t(h), {0, 0});
    if (barShown()) {
        composeBar();
        drawBarTurned(px, w, h, v, mainFrom_, INFINITY, barSpans_);
    }
    const auto hr = handleRect();
    lastHandle_ = {0, 0, 0, 0};
    if (std::isfinite(hr.x) && std::isfinite(hr.y) && std::isfinite(hr.w) && std::isfinite(hr.h)) {
        // The handle's box only, cut to the bitmap: GDI+ straight into the DIB's bits
        // there, premultiplied, so per-pixel alpha is kept.
        const RECT box{std::clamp(LONG(std::floor((hr.x - v.x) * scale_)) - 2, 0L, LONG(w)),
                       std::clamp(LONG(std::floor((hr.y - v.y) * scale_)) - 2, 0L, LONG(h)),
                       std::clamp(LONG(std::ceil((hr.x + hr.w - v.x) * scale_)) + 2, 0L, LONG(w)),
                       std::clamp(LONG(std::ceil((hr.y + hr.h - v.y) * scale_)) + 2, 0L, LONG(h))};
        if (box.right > box.left && box.bottom > box.top) {
            lastHandle_ = box;
            Gdiplus::Bitmap canvas(
                box.right - box.left, box.bottom - box.top, w * 4, PixelFormat32bppPARGB,
                reinterpret_cast<BYTE*>(px + std::size_t(box.top) * std::size_t(w) +
                                        std::size_t(box.left)));
            Gdiplus::Graphics g(&canvas);
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
            g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            g.TranslateTransform(float(-box.left), float(-box.top));
            g.ScaleTransform(float(scale_), float(scale_));
            g.TranslateTransform(float(-v.x), float(-v.y));
            const float d = std::min(hr.w, hr.h);
            Gdiplus::SolidBrush disc(withOpacity(Circle1Fill, Selection1.Opacity));
            g.FillEllipse(&disc, hr.x + hr.w / 2 - d / 2, hr.y + hr.h / 2 - d / 2, d, d);
            const Gdiplus::Font* f = &cachedFont(lblKakudo.Font);
            Gdiplus::StringFormat fmt;
            fmt.SetAlignment(Gdiplus::StringAlignmentNear);
            fmt.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            Gdiplus::SolidBrush ink(withOpacity(lblKakudo.Color, Selection1.Opacity));
            const std::wstring text = wide(lblKakudo.Text);
            g.SetClip(Gdiplus::RectF(hr.x, hr.y, hr.w, hr.h), Gdiplus::CombineModeIntersect);
            g.DrawString(text.c_str(), int(text.size()), f, Gdiplus::RectF(hr.x, hr.y, hr.w, hr.h),
                         &fmt, &ink);
        }
    }
    POINT dst{LONG(std::lround((Left() + v.x) * scale_)),
              LONG(std::lround((Top() + v.y) * scale_))};
    SIZE size{w, h};
    placing_ = true;
    timed(updateMs, [&] { handOver(hwnd, memDC_, dst, size, &dirty); });
    placing_ = false;
    ++frames;
    // Checked when the place changes (a drag inside the window's room does not move it),
    // and for a while after showing, when a window manager may still move it.
    const bool moved = !placed_ || dst.x != placedAt_.x || dst.y != placedAt_.y ||
                       size.cx != placedSize_.cx || size.cy != placedSize_.cy ||
                       framesSinceShown_++ < kSettleFrames;
    placed_ = true;
    placedAt_ = dst;
    placedSize_ = size;
    if (moved) keepPlace();
    renderPieces();
}
