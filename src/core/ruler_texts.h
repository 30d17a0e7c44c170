// The ruler window's texts and messages, the same in every front end (UTF-8).
#pragma once

#include <string>
#include <string_view>

namespace qm {
enum class WriteFailure : int; // ini_file.h
}

namespace qm::texts {

inline constexpr const char* kBarHint = "ドラッグ:位置変更、ホイール:透明度変更、右クリック:"
                                        "ポップアップフォーム表示、中クリック:最小化";
inline constexpr const char* kHandleHint = "ドラッグ:サイズ・角度変更、中ボタンクリック:右向き0度";

// The bar's context menu, in order; "-" is the separator.
struct MenuItem {
    const char* name;
    const char* text;
};
inline constexpr MenuItem kRulerMenu[] = {
    {"pmColor", "物差しの諸設定"}, {"pmsaisyou", "最小化"}, {"pmUnits", "単位と校正"},
    {"pmAbout", "About"},          {"MenuItem1", "-"},      {"pmSyuryo", "終了"}};
enum RulerMenuIndex { pmColor, pmsaisyou, pmUnits, pmAbout, MenuItem1, pmSyuryo };

// The units window: its caption, the known length's caption, the button, the
// calibration's state and the word for a length that cannot be.
inline constexpr const char* kUnitsCaption = "単位と校正";
inline constexpr const char* kKnownLength = "既知の長さ (mm)";
inline constexpr const char* kCalibrate = "校正";
inline constexpr const char* kCalibrated = "校正済み";
inline constexpr const char* kNotCalibrated = "未校正 (モニターの報告する大きさ、または 96 dpi)";
inline constexpr const char* kBadLength =
    "'%1' は長さとして使えません (mm で正の数を入力してください)";

// "%1" stands for the argument.
inline constexpr const char* kCannotWrite = "%1 に書き込めません";
// Why, after the sentence above: "（%1）".
inline constexpr const char* kWriteFailureReasons[] = {
    "",                                     // unknown: the sentence alone
    "ディスクに空きがありません",           // disk full
    "読み取り専用の場所です",               // read-only file system
    "書き込む権限がありません",             // no permission
    "ファイルが読み取り専用です",           // read-only file
    "フォルダーがありません",               // no folder
    "ファイルではなくフォルダーか装置です", // not a file
    "リンクが循環しています",               // a loop of links
    "今のファイルを読み込めません",         // the file there cannot be read
    "ファイルが 64 MiB を超えています",     // too large
    "ほかのプログラムが使っています",       // in use
};
inline constexpr const char* kNotAFloat = "'%1' は浮動小数点数ではありません";
inline constexpr const char* kBadStyleName = "%1 はプロパティの要素としては不正です。";
// Asked after a failed write at close, so that a file that cannot be written never
// keeps the program on screen.
inline constexpr const char* kQuitWithoutSaving =
    "設定を保存できませんでした。保存せずに終了しますか?";
// Shown on a Wayland desktop without XWayland, where the ruler cannot place its window.
inline constexpr const char* kNeedsXWayland =
    "Quillmark には X11 (XWayland) が必要です。XWayland を有効にしてから起動してください。";
// On stderr, where the X server cannot shape windows: the ruler would take every
// click on its window and could not let any through.
// Quillmark.exe draws with GDI+; without it no window could be drawn.
inline constexpr const char* kNoGdiPlus = "描画に使う GDI+ を開始できません。";
inline constexpr const char* kNoShapeExtension =
    "quillmark: the X server has no SHAPE extension, which the ruler needs to let clicks "
    "through to the windows below";

// `pattern` with its "%1" replaced by `arg`.
std::string format1(std::string_view pattern, std::string_view arg);
// The report of a failed write: the file, shown as `shownPath`, and why in plain words.
std::string cannotWrite(std::string_view shownPath, WriteFailure why);

// The failure report's text: the message, with "." appended when its last character's
// code is above that of ".".
std::string reportText(std::string_view message);

} // namespace qm::texts
