// The help window's text, the same in every front end (UTF-8), one line an entry,
// but for the line that says how the build was made and where it is tested.
#pragma once

#include <string>
#include <vector>

namespace qm::texts {

inline constexpr const char* kHelpCaption = "Quillmark Help";
// Put before the first line when the window is created.
inline constexpr const char* kVersionLine = "Quillmark V1.3";

inline constexpr const char* kHelpLines[] = {
    "",
    "【ソフトの概要】",
    "デスクトップ画面で斜め方向の長さを測れる物差しソフトです。",
    "",
    "【連絡先】",
    "ご意見・不具合のご報告は、Quillmark プロジェクトの課題管理 (issue tracker) へお寄せください。",
    "連絡先: Quillmark プロジェクトの issue tracker",
    "",
    "【取り扱い種別】",
    "フリーソフト",
    "",
    "【動作環境】",
    "Windows11で動作確認しています。",
    "",
    "【インストール・アンインストール方法】",
    "任意のフォルダにQuillmark.exeを置いて起動するだけです。",
    "レジストリは変更しませんので安心です。",
    "いらなくなったら、そのフォルダごと削除すればOKです。",
    "",
    "//////////////////////////////////////////////////////////////////////////////",
    "デスクトップ画面で斜め方向の長さを測れる物差しソフトです。",
    "",
    "物差し本体の、ドラッグで物差し自体を移動、マウスホイールで透明度の変更、",
    "中ボタンクリックで最小化、右クリックでポップアップメニュー表示ができます。",
    "丸い図形をドラッグして、物差しの長さと角度を変えることができます。",
    "右クリックポップアップメニューの設定では、角度設定、物差しや文字の色設定、文字フォント",
    "(フォント名・書体・サイズ)設定およびQuillmarkの終了ができます。",
    "",
    "Quillmark.exeを置いたフィルダにQuillmark.ini(諸設定を保存)が",
    "生成されます。",
    "",
    "【キーボードとコピー】",
    "物差しをクリックすると、キーボードでも操作できます。",
    "矢印キーで物差しを1ドット、Shiftを押しながらで10ドット移動します。",
    "PageUp・PageDownで1度、Shiftを押しながらで15度回転します。",
    "+(または=)・-キーで長さを1ドット、Shiftを押しながらで10ドット変えます。",
    "Shiftを押しながら丸い図形をドラッグすると、角度が15度ずつになります。",
    "Ctrl+Cで長さと角度を「長さ 300.96 角度 4.3987°」の形でコピーします。",
    "",
    nullptr, // how this build was made and where it is tested: kMadeWith below
    "",
    "「Quillmark」はフリーソフトウェアで転載自由です。",
    "",
    "【変更履歴】",
    "V1.0  最初の公開版。",
    "V1.1  マウスホイールで透明度を変えられるようにしました。",
    "V1.2  物差しの色と文字の色を設定できるようにしました。",
    "      文字のフォント(フォント名・書体・サイズ)を設定できるようにしました。",
    "V1.3  角度を数値で入力できるようにしました。",
    "      ヘルプ画面を追加しました。",
    "",
};

enum class Build { Qt, Win32 };

// Each build names what it is made with, and as tested only what the test command
// runs: the Qt program on Linux with X11, the Windows program under wine.
inline constexpr const char* kMadeWithQt =
    "C++ と Qt 6 で作成し、Linux (X11) で動作を確認しています。";
inline constexpr const char* kMadeWithWin32 =
    "C++ と Win32 API で作成し、Linux 上の wine で動作を確認しています。";

inline std::vector<std::string> helpLines(Build build) {
    std::vector<std::string> lines;
    for (const char* l : kHelpLines)
        lines.emplace_back(l ? l : build == Build::Qt ? kMadeWithQt : kMadeWithWin32);
    return lines;
}

} // namespace qm::texts
