// The ruler window's texts and messages, the same in every front end (UTF-8).
#pragma once

#include <string>
#include <string_view>

namespace qm::texts {

inline constexpr const char* kBarHint = "ドラッグ:位置変更、ホイール:透明度変更、右クリック:"
                                        "ポップアップフォーム表示、中クリック:最小化";
inline constexpr const char* kHandleHint = "ドラッグ:サイズ・角度変更、中ボタンクリック:右向き0度";

// The bar's context menu, in order; "-" is the separator.
struct MenuItem {
    const char* name;
    const char* text;
};
inline constexpr MenuItem kRulerMenu[] = {{"pmColor", "物差しの諸設定"},
                                          {"pmsaisyou", "最小化"},
                                          {"pmAbout", "About"},
                                          {"MenuItem1", "-"},
                                          {"pmSyuryo", "終了"}};
enum RulerMenuIndex { pmColor, pmsaisyou, pmAbout, MenuItem1, pmSyuryo };

// "%1" stands for the argument.
inline constexpr const char* kCannotWrite = "%1 に書き込めません";
inline constexpr const char* kNotAFloat = "'%1' は浮動小数点数ではありません";
inline constexpr const char* kBadStyleName = "%1 はプロパティの要素としては不正です。";
// Asked after a failed write at close, so that a file that cannot be written never
// keeps the program on screen.
inline constexpr const char* kQuitWithoutSaving =
    "設定を保存できませんでした。保存せずに終了しますか?";
// Shown on a Wayland desktop without XWayland, where the ruler cannot place its window.
inline constexpr const char* kNeedsXWayland =
    "Quillmark には X11 (XWayland) が必要です。XWayland を有効にしてから起動してください。";

// `pattern` with its "%1" replaced by `arg`.
std::string format1(std::string_view pattern, std::string_view arg);

// The failure report's text: the message, with "." appended when its last character's
// code is above that of ".".
std::string reportText(std::string_view message);

} // namespace qm::texts
