// The ruler and the desktop's monitors: the desktop as the system tells of it, display
// and dpi changes, moves made by someone else, and which monitor the units are for.
#include "ruler_window.h"

#include "forms.h"
#include "ruler_parts.h"
#include "units_window.h"
#include "win_util.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
BOOL CALLBACK addMonitor(HMONITOR m, HDC, LPRECT, LPARAM list) {
    reinterpret_cast<std::vector<HMONITOR>*>(list)->push_back(m);
    return TRUE;
}

std::vector<HMONITOR> allMonitors() {
    std::vector<HMONITOR> found;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, LPARAM(&found));
    return found;
}
} // namespace

qm::Desktop TForm1::monitorsDesktop() const {
    std::vector<std::pair<RECT, bool>> found;
    for (HMONITOR m : allMonitors()) {
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (GetMonitorInfoW(m, &mi))
            found.push_back({mi.rcMonitor, (mi.dwFlags & MONITORINFOF_PRIMARY) != 0});
    }
    if (found.empty()) // the system tells of none: its screen metrics
        found.push_back(
            {{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, true});
    std::vector<qm::Monitor> monitors;
    for (const auto& [r, primary] : found) {
        // In logical units at the ruler's scale, each edge on its own: neighbours stay
        // neighbours.
        const int l = int(std::lround(r.left / scale_)), t = int(std::lround(r.top / scale_));
        const int rr = int(std::lround(r.right / scale_)), b = int(std::lround(r.bottom / scale_));
        monitors.push_back({{l, t, rr - l, b - t}, scale_, primary});
    }
    return qm::Desktop(std::move(monitors));
}

void TForm1::displayChanged() {
    unitsMonitor_ = nullptr; // a monitor's size or name may have changed with it
    if (setDesktop(monitorsDesktop())) {
        handleBackOnDesktop();
        geometryChanged(true);
    }
}

void TForm1::handleBackOnDesktop() {
    if (!keepHandleOnDesktop(rulerState)) return;
    // As a shorter bar by the keys: label and scale anew (the angle setter has put the
    // handle at the far end).
    lblkakudoKak(rulerState.kakudo, Form2 ? Form2->lblTextFont : lblDmy, rulerState.mojIro);
    if (shown_) memoriKak(rulerState.mojIro);
}

void TForm1::dpiChanged(double scale) {
    if (!(scale > 0) || scale == scale_) return;
    // The zero point's place in device pixels is kept.
    const double zx = pivotX() * scale_, zy = pivotY() * scale_;
    scale_ = scale;
    setDesktop(monitorsDesktop());
    placePivotAt(zx / scale_, zy / scale_);
    handleBackOnDesktop();
    if (tooltip) {
        HFONT old = tooltipFont_;
        tooltipFont_ = qm::win::japaneseUiFont(int(std::lround(12 * scale_)));
        SendMessageW(tooltip, WM_SETFONT, WPARAM(tooltipFont_), FALSE);
        if (old) DeleteObject(old);
    }
    faceKey_.reset(); // the face is drawn again at the new scale
    if (shown_) memoriKak(rulerState.mojIro);
    geometryChanged(true);
}

void TForm1::followPlace() {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return;
    const qm::WindowPlace at{r.left, r.top, r.right - r.left, r.bottom - r.top};
    if (!shown_ || !IsWindowVisible(hwnd)) {
        // A hidden ruler (before its first show, its owner minimised) follows nothing
        // and is put where the program wants it when it is shown; only the echo of its
        // newest request is noted.
        const qm::WindowPlace* p = places_.newest();
        if (p && *p == at) places_.isOwn(at);
        return;
    }
    switch (places_.report(at)) {
    case qm::PlaceReport::Own:
        return;
    case qm::PlaceReport::Replayed:
        // The manager gave the window an overtaken request again: asked for where the
        // ruler is now, rather than followed there.
        if (const qm::WindowPlace* p = places_.lastAsked()) {
            const qm::WindowPlace again = *p;
            places_.asked(again);
            SetWindowPos(hwnd, nullptr, again.x, again.y, again.w, again.h,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return;
    case qm::PlaceReport::Others:
        break;
    }
    moveFormTo(int(std::lround(r.left / scale_)) - viewport_.rect.x,
               int(std::lround(r.top / scale_)) - viewport_.rect.y);
    // A ruler put out of reach, neither end on a monitor (the system moving windows off
    // a monitor that went), is brought back, as when the monitor went.
    if (bringBackIntoReach()) {
        handleBackOnDesktop();
        geometryChanged(true);
        return;
    }
    placePieces();
}

namespace {
// The monitor shown through a display (\\.\DISPLAY1): its device path, which names the
// monitor itself and stays when the system numbers its displays anew (on docking), or
// its friendly name; empty where the display configuration tells nothing.
std::string monitorIdentity(const wchar_t* gdiName) {
    UINT32 pathCount = 0, modeCount = 0;
    if (GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &pathCount, &modeCount) != ERROR_SUCCESS)
        return {};
    std::vector<DISPLAYCONFIG_PATH_INFO> paths(pathCount);
    std::vector<DISPLAYCONFIG_MODE_INFO> modes(modeCount);
    if (QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &pathCount, paths.data(), &modeCount,
                           modes.data(), nullptr) != ERROR_SUCCESS)
        return {};
    for (UINT32 i = 0; i < pathCount; ++i) {
        DISPLAYCONFIG_SOURCE_DEVICE_NAME source{};
        source.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME;
        source.header.size = sizeof source;
        source.header.adapterId = paths[i].sourceInfo.adapterId;
        source.header.id = paths[i].sourceInfo.id;
        if (DisplayConfigGetDeviceInfo(&source.header) != ERROR_SUCCESS ||
            std::wcscmp(source.viewGdiDeviceName, gdiName) != 0)
            continue;
        DISPLAYCONFIG_TARGET_DEVICE_NAME target{};
        target.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_TARGET_NAME;
        target.header.size = sizeof target;
        target.header.adapterId = paths[i].targetInfo.adapterId;
        target.header.id = paths[i].targetInfo.id;
        if (DisplayConfigGetDeviceInfo(&target.header) != ERROR_SUCCESS) return {};
        return qm::win::utf8(target.monitorDevicePath[0] ? target.monitorDevicePath
                                                         : target.monitorFriendlyDeviceName);
    }
    return {};
}

qm::MonitorInfo monitorInfo(HMONITOR m, double scale) {
    MONITORINFOEXW mi{};
    mi.cbSize = sizeof mi;
    if (!m || !GetMonitorInfoW(m, &mi)) return {};
    qm::MonitorInfo info{qm::win::utf8(mi.szDevice),
                         monitorIdentity(mi.szDevice),
                         int(mi.rcMonitor.right - mi.rcMonitor.left),
                         int(mi.rcMonitor.bottom - mi.rcMonitor.top),
                         scale,
                         0};
    // The physical size the display driver reports for it.
    if (HDC dc = CreateDCW(L"DISPLAY", mi.szDevice, nullptr, nullptr)) {
        info.physicalWidthMm = GetDeviceCaps(dc, HORZSIZE);
        DeleteDC(dc);
    }
    return info;
}
} // namespace

void TForm1::updateMonitor() {
    const HMONITOR m =
        MonitorFromPoint(screenPointOf({Rectangle1.X, Rectangle1.Y}), MONITOR_DEFAULTTONEAREST);
    // Asked of the system only when the monitor or the scale changed: a drag draws the
    // face at every move.
    if (m == unitsMonitor_ && scale_ == unitsScale_) return;
    units.setMonitor(monitorInfo(m, scale_));
    unitsMonitor_ = m;
    unitsScale_ = scale_;
}

void TForm1::unitChanged(qm::Unit u) {
    units.choose(u);
    memoriKak(rulerState.mojIro);
    if (shown_) render();
}

void TForm1::pmUnitsClick() {
    if (!unitsForm_) unitsForm_ = std::make_unique<TUnitsForm>();
    unitsForm_->Show();
}
