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

// A family's own font file, in a collection of the program's own. GDI+ finds a family
// by name in its collection of every installed font, which wine builds the first time
// one is asked for, at a cost that grows with the installed fonts (0.7 s with 3,000
// families): taken from the font's own data, the family needs none of that and draws
// the same glyphs. Null when the font's data cannot be had (not an outline font).
const Gdiplus::PrivateFontCollection* ownCollection(const std::wstring& name) {
    // Kept for good: the fonts made from a collection refer to it, and GDI+ may read
    // the font's data for as long as the collection lives.
    struct Own {
        std::wstring name;
        std::vector<BYTE> data;
        std::unique_ptr<Gdiplus::PrivateFontCollection> fonts;
    };
    static std::vector<Own> kept;
    for (const Own& o : kept)
        if (_wcsicmp(o.name.c_str(), name.c_str()) == 0) return o.fonts.get();
    Own own{name, {}, nullptr};
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH, name.substr(0, LF_FACESIZE - 1).c_str());
    if (dc && font) {
        HGDIOBJ before = SelectObject(dc, font);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        // A collection's file ('ttcf') holds every face of it; a plain font file is table 0.
        DWORD table = 0x66637474, size = GetFontData(dc, table, 0, nullptr, 0);
        if (size == GDI_ERROR || size == 0) size = GetFontData(dc, table = 0, 0, nullptr, 0);
        if (_wcsicmp(face, name.c_str()) == 0 && size != GDI_ERROR && size > 0) {
            own.data.resize(size);
            auto c = std::make_unique<Gdiplus::PrivateFontCollection>();
            if (c->GetLastStatus() == Gdiplus::Ok &&
                GetFontData(dc, table, 0, own.data.data(), size) == size &&
                c->AddMemoryFont(own.data.data(), INT(size)) == Gdiplus::Ok &&
                c->GetFamilyCount() > 0)
                own.fonts = std::move(c);
            else
                own.data.clear();
        }
        SelectObject(dc, before);
    }
    if (font) DeleteObject(font);
    if (dc) DeleteDC(dc);
    kept.push_back(std::move(own));
    return kept.back().fonts.get();
}

// A font of a family that was made and found, or null.
std::unique_ptr<Gdiplus::Font> fontOf(const Gdiplus::FontFamily& family, float size, int style) {
    if (family.GetLastStatus() != Gdiplus::Ok || !family.IsAvailable()) return nullptr;
    auto f = std::make_unique<Gdiplus::Font>(&family, size, style, Gdiplus::UnitPixel);
    if (f->GetLastStatus() != Gdiplus::Ok || !f->IsAvailable()) return nullptr;
    return f;
}

// wine's GDI+ lists every installed font the first time a family is looked up without
// a collection of its own. Where one of them cannot be opened then (its file removed
// after it was loaded, say), the listing fails yet leaves its count behind with the
// list freed, and every later such look-up reads address 0. So once a listing has
// failed none is asked for again.
bool installedListFailed = false;

// Whether a look-up in the installed fonts' list said the list itself failed.
bool listFailed(Gdiplus::Status s) {
    if (s != Gdiplus::Ok && s != Gdiplus::FontFamilyNotFound) installedListFailed = true;
    return installedListFailed;
}

std::unique_ptr<Gdiplus::Font> installedFont(const std::wstring& name, float size, int style) {
    if (installedListFailed) return nullptr;
    Gdiplus::FontFamily family(name.c_str());
    if (listFailed(family.GetLastStatus())) return nullptr;
    return fontOf(family, size, style);
}

// A GDI+ font for a font description; a family that is not installed falls back to
// a generic one, as the settings file may name any family. Null when not even that
// can be had: the numbers are then left out, and the bar is drawn all the same.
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
        if (!qm::win::familyInstalled(name.c_str())) continue;
        if (const auto* own = ownCollection(name))
            if (auto f = fontOf(Gdiplus::FontFamily(name.c_str(), own), size, style)) return f;
        if (auto f = installedFont(name, size, style)) return f;
    }
    // Every step checked: a family or font that failed is never handed on to be drawn.
    if (installedListFailed) return nullptr;
    if (const Gdiplus::FontFamily* generic = Gdiplus::FontFamily::GenericSansSerif())
        if (!listFailed(generic->GetLastStatus()))
            if (auto f = fontOf(*generic, size, style)) return f;
    return nullptr;
}

bool sameFont(const qm::FontDesc& a, const qm::FontDesc& b) {
    return a.family == b.family && a.size == b.size && a.style == b.style;
}

// Looking a family up costs a font enumeration: the last fonts are kept. Null when
// no font could be made (see makeFont).
const Gdiplus::Font* cachedFont(const qm::FontDesc& d) {
    static std::vector<std::pair<qm::FontDesc, std::unique_ptr<Gdiplus::Font>>> cache;
    for (const auto& [desc, font] : cache)
        if (sameFont(desc, d)) return font.get();
    if (cache.size() >= 4) cache.erase(cache.begin());
    cache.emplace_back(d, makeFont(d));
    return cache.back().second.get();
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
namespace {
void clearRow(std::uint32_t* row, int n, bool faint) {
    if (!faint) {
        std::fill_n(row, n, 0u);
        return;
    }
    for (std::uint32_t* end = row + n; row < end; ++row)
        *row = *row ? kFaint : 0;
}
} // namespace

void clearSpans(std::uint32_t* bits, int w, int h, const std::vector<std::pair<int, int>>& spans,
                bool faint) {
    for (std::size_t y = 0; y < spans.size() && y < std::size_t(h); ++y) {
        const auto [x0, x1] = spans[y];
        if (x1 > x0) clearRow(bits + y * std::size_t(w) + std::size_t(x0), x1 - x0, faint);
    }
}

void clearRect(std::uint32_t* bits, int w, int h, const RECT& area, bool faint) {
    const LONG x0 = std::max(area.left, 0L), x1 = std::min(area.right, LONG(w));
    if (x1 <= x0) return;
    for (LONG y = std::max(area.top, 0L); y < std::min(area.bottom, LONG(h)); ++y)
        clearRow(bits + std::size_t(y) * std::size_t(w) + std::size_t(x0), int(x1 - x0), faint);
}

int unfaint(std::uint32_t* bits, int w, int h, const RECT& area) {
    int n = 0;
    const LONG x0 = std::max(area.left, 0L), x1 = std::min(area.right, LONG(w));
    for (LONG y = std::max(area.top, 0L); y < std::min(area.bottom, LONG(h)); ++y)
        for (std::uint32_t *p = bits + std::size_t(y) * std::size_t(w) + std::size_t(x0),
                           *end = p + std::max(0L, x1 - x0);
             p < end; ++p)
            if (*p == kFaint) {
                *p = 0;
                ++n;
            }
    return n;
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
        const Gdiplus::Font* f = cachedFont(font);
        Gdiplus::RectF box;
        if (f) {
            Gdiplus::Bitmap probe(1, 1, PixelFormat32bppPARGB);
            Gdiplus::Graphics g(&probe);
            g.MeasureString(L"100", 3, f, Gdiplus::PointF(0, 0),
                            Gdiplus::StringFormat::GenericTypographic(), &box);
        }
        faceHundred_ = {box.Width, f ? double(f->GetHeight(96.0f)) : 0.0};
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
        } else if (const Gdiplus::Font* f = cachedFont(font)) {
            // drawn at the monitor's resolution, not a copy scaled up
            const std::wstring w = wide(t.text);
            g.DrawString(w.c_str(), int(w.size()), f,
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
    const Gdiplus::Font* f = cachedFont(font);
    if (!f) return faceTexts_.emplace(text, std::move(out)).first->second; // no bitmap: not drawn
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
    // Pieces hug the bar at rest only: during a gesture they would cost far more than
    // the few its cost picks (each is a window to update or move at every step).
    pieceStarts_ = barShown() ? qm::barPieceStarts(g, angle, kUpdateCallPixels / (scale_ * scale_),
                                                   int(pieceStarts_.size()),
                                                   inGesture() ? INFINITY : hugWithin_)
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
    bool whole = v.x != drawnAt_.x || v.y != drawnAt_.y, fresh = false;
    if (w != dibW_ || h != dibH_) {
        whole = fresh = true;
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
    // Where the compositor shows what wine leaves outside the shape, what the last frame
    // drew is first handed over all but transparent (see settles_); a new bitmap's
    // window may hold anything.
    if (whole && fresh && settles_) {
        std::fill_n(px, std::size_t(w) * std::size_t(h), kFaint);
    } else if (whole) {
        clearRect(px, w, h, {0, 0, w, h}, settles_);
    } else {
        // Only what the last frame drew: the bar's spans and the handle's box.
        clearSpans(px, w, h, barSpans_, settles_);
        clearRect(px, w, h, lastHandle_, settles_);
    }
    const auto hr = handleRect();
    lastHandle_ = {0, 0, 0, 0};
    if (std::isfinite(hr.x) && std::isfinite(hr.y) && std::isfinite(hr.w) && std::isfinite(hr.h)) {
        // The handle's box, cut to the bitmap.
        const RECT box{std::clamp(LONG(std::floor((hr.x - v.x) * scale_)) - 2, 0L, LONG(w)),
                       std::clamp(LONG(std::floor((hr.y - v.y) * scale_)) - 2, 0L, LONG(h)),
                       std::clamp(LONG(std::ceil((hr.x + hr.w - v.x) * scale_)) + 2, 0L, LONG(w)),
                       std::clamp(LONG(std::ceil((hr.y + hr.h - v.y) * scale_)) + 2, 0L, LONG(h))};
        if (box.right > box.left && box.bottom > box.top) lastHandle_ = box;
    }
    POINT dst{LONG(std::lround((Left() + v.x) * scale_)),
              LONG(std::lround((Top() + v.y) * scale_))};
    handleOnScreen_ = lastHandle_;
    OffsetRect(&handleOnScreen_, dst.x, dst.y);
    barSpans_.assign(std::size_t(h), {0, 0});
    if (barShown()) {
        composeBar();
        drawBarTurned(px, w, h, v, mainFrom_, INFINITY, barSpans_);
        // The pieces before this window's own, where they pass under the handle.
        if (mainFrom_ > 0 && !IsRectEmpty(&lastHandle_))
            drawBarTurned(px, w, h, v, 0, mainFrom_, barSpans_, &lastHandle_);
    }
    if (const RECT box = lastHandle_; !IsRectEmpty(&box)) {
        // GDI+ straight into the DIB's bits there, premultiplied, so per-pixel alpha
        // is kept.
        Gdiplus::Bitmap canvas(box.right - box.left, box.bottom - box.top, w * 4,
                               PixelFormat32bppPARGB,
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
        const Gdiplus::Font* f = cachedFont(lblKakudo.Font);
        Gdiplus::StringFormat fmt;
        fmt.SetAlignment(Gdiplus::StringAlignmentNear);
        fmt.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        Gdiplus::SolidBrush ink(withOpacity(lblKakudo.Color, Selection1.Opacity));
        const std::wstring text = wide(lblKakudo.Text);
        g.SetClip(Gdiplus::RectF(hr.x, hr.y, hr.w, hr.h), Gdiplus::CombineModeIntersect);
        if (f)
            g.DrawString(text.c_str(), int(text.size()), f, Gdiplus::RectF(hr.x, hr.y, hr.w, hr.h),
                         &fmt, &ink);
    }
    SIZE size{w, h};
    // Recorded before the call: the system reports the place inside it.
    places_.asked({dst.x, dst.y, size.cx, size.cy});
    shownSize_ = size;
    timed(updateMs, [&] {
        handOver(hwnd, memDC_, dst, size, &dirty);
        // Then out of the shape, where clicks pass to the window below: at rest, since
        // during a drag the window that took the press holds the pointer anyway (and a
        // second update a step would double the system's part of it).
        lastFaintPixels = settles_ && !inGesture() ? unfaint(px, w, h, {0, 0, w, h}) : 0;
        if (lastFaintPixels > 0) handOver(hwnd, memDC_, dst, size, nullptr);
    });
    ++frames;
    renderPieces();
}
