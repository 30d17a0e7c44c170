// Every text the user sees, under one identifier each, in Japanese (the program's own
// texts) and in English, the same in every front end (UTF-8). Numbers, stored settings
// and the product's name are not here: they read the same in every language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The choice behind every text: text() compares with English and gives the Japanese column for
// anything else. A third language therefore needs more than a name here: a further argument in
// each X(...) of the list, a further parameter in both helper macros, a further pointer in Entry,
// and a further branch in text(); without that branch the new value would quietly show Japanese.
// It stands in qm rather than qm::texts, and code inside qm::texts still finds it through the
// enclosing namespace.
enum class Language { Japanese, English };

} // namespace qm

namespace qm::texts {

// X(identifier, Japanese, English). "%1" and "%2" stand for arguments.
#define QM_TEXTS(X)                                                                                                                         \
    /* The ruler's hints and menu. */                                                                                                       \
    X(BarHint,                                                                                                                              \
      "ドラッグ:位置変更、ホイール:透明度変更、右クリック:ポップアップフォーム表示、中クリック:"  \
      "最小化",                                                                                                                             \
      "Drag: move · Wheel: opacity · Right-click: menu · Middle-click: minimise")                                                           \
    X(HandleHint, "ドラッグ:サイズ・角度変更、中ボタンクリック:右向き0度",                                                                  \
      "Drag: length and angle · Middle-click: 0°, pointing right")                                                                          \
    X(MenuSettings, "物差しの諸設定", "Settings…")                                                                                          \
    X(MenuMinimise, "最小化", "Minimise")                                                                                                   \
    X(UnitsAndCalibration, "単位と校正", "Units and calibration")                                                                           \
    X(MenuAbout, "About", "About")                                                                                                          \
    X(MenuLanguage, "言語 / Language", "言語 / Language")                                                                                   \
    X(LanguageJapanese, "日本語", "日本語")                                                                                                 \
    X(LanguageEnglish, "English", "English")                                                                                                \
    X(MenuQuit, "終了", "Quit")                                                                                                             \
    /* The copied line: the length (with its unit where there is one), the angle. */                                                        \
    X(CopiedLine, "長さ %1 角度 %2°", "Length %1 Angle %2°")                                                                                \
    /* The units window. */                                                                                                                 \
    X(UnitLogical, "論理単位", "logical units")                                                                                             \
    X(UnitPixel, "画素", "pixels")                                                                                                          \
    X(KnownLength, "既知の長さ (mm)", "Known length (mm)")                                                                                  \
    X(Calibrate, "校正", "Calibrate")                                                                                                       \
    X(Calibrated, "校正済み", "calibrated")                                                                                                 \
    X(NotCalibrated, "未校正 (モニターの報告する大きさ、または 96 dpi)",                                                                    \
      "not calibrated (the size the monitor reports, or 96 dpi)")                                                                           \
    X(BadLength, "'%1' は長さとして使えません (mm で正の数を入力してください)",                                                             \
      "'%1' is not a length (type a positive number of millimetres)")                                                                       \
    /* The settings window. */                                                                                                              \
    X(SettingsHeading, "諸設定", "Settings")                                                                                                \
    X(CurrentAngleHeading, "現在角度", "Angle")                                                                                             \
    X(CurrentAngleDescription, "現在の角度", "Current angle")                                                                               \
    X(TypedAngleHeading, "任意角度", "Turn to")                                                                                             \
    X(BarColourDesigned, "物差し色決定", "Bar colour")                                                                                      \
    X(TextColourDesigned, "文字色決定", "Text colour")                                                                                      \
    X(BarColourButton, "物差しの\r\n色決定", "Bar\r\ncolour")                                                                               \
    X(TextColourButton, "文字の\r\n色決定", "Text\r\ncolour")                                                                               \
    X(FontSample, "Font", "Font")                                                                                                           \
    X(BoldLetter, "B", "B")                                                                                                                 \
    X(ItalicLetter, "I", "I")                                                                                                               \
    X(UnderlineLetter, "U", "U")                                                                                                            \
    X(StrikeoutLetter, "S", "S")                                                                                                            \
    X(BoldHint, "Bold", "Bold")                                                                                                             \
    X(ItalicHint, "Italic", "Italic")                                                                                                       \
    X(UnderlineHint, "Underline", "Underline")                                                                                              \
    X(StrikeoutHint, " Strikeout,", "Strikeout")                                                                                            \
    X(FontSizeHint, "font Size", "Font size")                                                                                               \
    X(HelpHint, "ヘルプ", "Help")                                                                                                           \
    X(QuitHint, "Quillmarkを終了する", "Quit Quillmark")                                                                                    \
    /* The help window: its caption, and its text, one line a line; "%1" is the line */                                                     \
    /* that says how the build was made and where it is tested. */                                                                          \
    X(HelpCaption, "Quillmark Help", "Quillmark Help")                                                                                      \
    X(HelpText,                                                                                                                             \
      "\n"                                                                                                                                  \
      "【ソフトの概要】\n"                                                                                                          \
      "デスクトップ画面で斜め方向の長さを測れる物差しソフトです。\n"                                           \
      "\n"                                                                                                                                  \
      "【連絡先】\n"                                                                                                                   \
      "ご意見・不具合のご報告は、Quillmark プロジェクトの課題管理 (issue tracker) "                                 \
      "へお寄せください。\n"                                                                                                       \
      "連絡先: Quillmark プロジェクトの issue tracker\n"                                                                          \
      "\n"                                                                                                                                  \
      "【取り扱い種別】\n"                                                                                                          \
      "フリーソフト\n"                                                                                                                \
      "\n"                                                                                                                                  \
      "【動作環境】\n"                                                                                                                \
      "Windows11で動作確認しています。\n"                                                                                        \
      "\n"                                                                                                                                  \
      "【インストール・アンインストール方法】\n"                                                                         \
      "任意のフォルダにQuillmark.exeを置いて起動するだけです。\n"                                                      \
      "レジストリは変更しませんので安心です。\n"                                                                         \
      "いらなくなったら、そのフォルダごと削除すればOKです。\n"                                                     \
      "\n"                                                                                                                                  \
      "//////////////////////////////////////////////////////////////////////////////\n"                                                    \
      "デスクトップ画面で斜め方向の長さを測れる物差しソフトです。\n"                                           \
      "\n"                                                                                                                                  \
      "物差し本体の、ドラッグで物差し自体を移動、マウスホイールで透明度の変更、\n"                      \
      "中ボタンクリックで最小化、右クリックでポップアップメニュー表示ができます。\n"                   \
      "丸い図形をドラッグして、物差しの長さと角度を変えることができます。\n"                               \
      "右クリックポップアップメニューの設定では、角度設定、物差しや文字の色設定、文字フォント\n" \
      "(フォント名・書体・サイズ)設定およびQuillmarkの終了ができます。\n"                                         \
      "\n"                                                                                                                                  \
      "Quillmark.exeを置いたフィルダにQuillmark.ini(諸設定を保存)が\n"                                                      \
      "生成されます。\n"                                                                                                             \
      "\n"                                                                                                                                  \
      "【キーボードとコピー】\n"                                                                                                 \
      "物差しをクリックすると、キーボードでも操作できます。\n"                                                    \
      "矢印キーで物差しを1ドット、Shiftを押しながらで10ドット移動します。\n"                                   \
      "PageUp・PageDownで1度、Shiftを押しながらで15度回転します。\n"                                                      \
      "+(または=)・-キーで長さを1ドット、Shiftを押しながらで10ドット変えます。\n"                              \
      "Shiftを押しながら丸い図形をドラッグすると、角度が15度ずつになります。\n"                              \
      "Ctrl+Cで長さと角度を「長さ 300.96 角度 4.3987°」の形でコピーします。\n"                                      \
      "\n"                                                                                                                                  \
      "%1\n"                                                                                                                                \
      "\n"                                                                                                                                  \
      "「Quillmark」はフリーソフトウェアで転載自由です。\n"                                                             \
      "\n"                                                                                                                                  \
      "【変更履歴】\n"                                                                                                                \
      "V1.0  最初の公開版。\n"                                                                                                       \
      "V1.1  マウスホイールで透明度を変えられるようにしました。\n"                                                 \
      "V1.2  物差しの色と文字の色を設定できるようにしました。\n"                                                    \
      "      文字のフォント(フォント名・書体・サイズ)を設定できるようにしました。\n"                       \
      "V1.3  角度を数値で入力できるようにしました。\n"                                                                   \
      "      ヘルプ画面を追加しました。\n",                                                                                                 \
      "\n"                                                                                                                                  \
      "[About]\n"                                                                                                                           \
      "An on-screen ruler that measures lengths in any direction, diagonals included.\n"                                                    \
      "\n"                                                                                                                                  \
      "[Contact]\n"                                                                                                                         \
      "Send comments and bug reports to the Quillmark project's issue tracker.\n"                                                           \
      "Contact: the Quillmark project's issue tracker\n"                                                                                    \
      "\n"                                                                                                                                  \
      "[Licence]\n"                                                                                                                         \
      "Free software\n"                                                                                                                     \
      "\n"                                                                                                                                  \
      "[Runs on]\n"                                                                                                                         \
      "Tested on Windows 11.\n"                                                                                                             \
      "\n"                                                                                                                                  \
      "[Installing and removing]\n"                                                                                                         \
      "Put Quillmark.exe in any folder and start it; nothing to install.\n"                                                                 \
      "It never changes the registry.\n"                                                                                                    \
      "To remove it, delete that folder.\n"                                                                                                 \
      "\n"                                                                                                                                  \
      "//////////////////////////////////////////////////////////////////////////////\n"                                                    \
      "An on-screen ruler that measures lengths in any direction, diagonals included.\n"                                                    \
      "\n"                                                                                                                                  \
      "Drag the bar to move the ruler, turn the mouse wheel over it to change its\n"                                                        \
      "opacity, middle-click it to minimise it, and right-click it for the menu.\n"                                                         \
      "Drag the round handle to change the ruler's length and angle.\n"                                                                     \
      "The menu's Settings set the angle, the bar and text colours, and the number font\n"                                                  \
      "(family, style and size), and quit Quillmark.\n"                                                                                     \
      "\n"                                                                                                                                  \
      "Quillmark.ini (the settings) is made in the folder that holds\n"                                                                     \
      "Quillmark.exe.\n"                                                                                                                    \
      "\n"                                                                                                                                  \
      "[Keys and copying]\n"                                                                                                                \
      "Click the ruler to use it from the keyboard too.\n"                                                                                  \
      "The arrow keys move it 1 pixel, 10 with Shift.\n"                                                                                    \
      "Page Up and Page Down turn it 1 degree, 15 with Shift.\n"                                                                            \
      "+ (or =) and - change its length by 1 pixel, 10 with Shift.\n"                                                                       \
      "Drag the round handle with Shift held to turn in steps of 15 degrees.\n"                                                             \
      "Ctrl+C copies the length and angle as \"Length 300.96 Angle 4.3987°\".\n"                                                           \
      "\n"                                                                                                                                  \
      "%1\n"                                                                                                                                \
      "\n"                                                                                                                                  \
      "Quillmark is free software; copy and share it freely.\n"                                                                             \
      "\n"                                                                                                                                  \
      "[Changes]\n"                                                                                                                         \
      "V1.0  First public version.\n"                                                                                                       \
      "V1.1  The mouse wheel changes the opacity.\n"                                                                                        \
      "V1.2  The bar and text colours can be set.\n"                                                                                        \
      "      The number font (family, style and size) can be set.\n"                                                                        \
      "V1.3  Angles can be typed.\n"                                                                                                        \
      "      The help window was added.\n")                                                                                                 \
    X(MadeWithQt, "C++ と Qt 6 で作成し、Linux (X11) で動作を確認しています。",                                                             \
      "Made with C++ and Qt 6; tested on Linux (X11).")                                                                                     \
    X(MadeWithWin32, "C++ と Win32 API で作成し、Linux 上の wine で動作を確認しています。",                                                 \
      "Made with C++ and the Win32 API; tested under wine on Linux.")                                                                       \
    /* Messages and questions. */                                                                                                           \
    X(CannotWrite, "%1 に書き込めません", "Cannot write %1")                                                                                \
    X(WithReason, "（%1）", " (%1)")                                                                                                        \
    X(WhyDiskFull, "ディスクに空きがありません", "the disk is full")                                                                        \
    X(WhyReadOnlyPlace, "読み取り専用の場所です", "the place is read-only")                                                                 \
    X(WhyNoPermission, "書き込む権限がありません", "no permission to write there")                                                          \
    X(WhyReadOnlyFile, "ファイルが読み取り専用です", "the file is read-only")                                                               \
    X(WhyNoFolder, "フォルダーがありません", "the folder does not exist")                                                                   \
    X(WhyNotAFile, "ファイルではなくフォルダーか装置です",                                                                                  \
      "it is a folder or a device, not a file")                                                                                             \
    X(WhyLinkLoop, "リンクが循環しています", "its links go round in a loop")                                                                \
    X(WhyUnreadable, "今のファイルを読み込めません", "the file there cannot be read")                                                       \
    X(WhyTooLarge, "ファイルが 64 MiB を超えています", "the file is larger than 64 MiB")                                                    \
    X(WhyInUse, "ほかのプログラムが使っています", "another program is using it")                                                            \
    X(NotAFloat, "'%1' は浮動小数点数ではありません", "'%1' is not a valid number")                                                         \
    X(BadStyleName, "%1 はプロパティの要素としては不正です。", "%1 is not a valid font style.")                                             \
    X(BadLanguage, "--language には ja か en を指定してください ('%1' は使えません)",                                                       \
      "--language takes ja or en ('%1' is not one of them)")                                                                                \
    /* Asked after a failed write at close, so that a file that cannot be written */                                                        \
    /* never keeps the program on screen. */                                                                                                \
    X(QuitWithoutSaving, "設定を保存できませんでした。保存せずに終了しますか?",                                                             \
      "The settings could not be saved. Quit without saving?")                                                                              \
    /* On a Wayland desktop without XWayland, where the ruler cannot place itself. */                                                       \
    X(NeedsXWayland,                                                                                                                        \
      "Quillmark には X11 (XWayland) が必要です。XWayland を有効にしてから起動してください。",                                              \
      "Quillmark needs X11 (XWayland). Turn XWayland on, then start Quillmark again.")                                                      \
    /* The loupe's line where the screen cannot be read (XWayland, a secure desktop). */                                                    \
    X(ScreenUnreadable, "ここでは画面を読み取れません (ルーペと端への吸着は使えません)",                                                    \
      "The screen cannot be read here (no loupe, no snapping to edges)")                                                                    \
    /* Failures of the system that the program can only report, worded as they */                                                           \
    /* always were in Japanese too. */                                                                                                      \
    X(CannotCreateRuler, "cannot create the ruler window", "Cannot create the ruler window")                                                \
    X(CannotCreateSettings, "cannot create the settings window",                                                                            \
      "Cannot create the settings window")                                                                                                  \
    X(CannotCreateUnits, "cannot create the units window", "Cannot create the units window")                                                \
    X(CannotCreateHelp, "cannot create the help window", "Cannot create the help window")                                                   \
    X(CannotCopy, "cannot copy the measurement", "Cannot copy the measurement")                                                             \
    X(CannotOpenClipboard, "cannot open the clipboard", "Cannot open the clipboard")                                                        \
    X(UnknownError, "Unknown error", "Unknown error")                                                                                       \
    /* Quillmark.exe draws with GDI+; without it no window could be drawn. */                                                               \
    X(NoGdiPlus, "描画に使う GDI+ を開始できません。",                                                                                      \
      "GDI+, which draws the ruler, cannot be started.")

// The identifiers are numbered by their place in QM_TEXTS, from 0: BarHint is 0, HandleHint 1,
// MenuSettings 2. The same number is the row in kCatalogue, which is how text() finds an entry
// without a search. An entry put in the middle of the list shifts the numbers of all that follow,
// so code should keep the names and not the numbers. The fixed underlying type int lets a cast
// from an int hold a value outside the list, even a negative one, and text() answers those with
// "".
enum class Id : int {
// Keeps the first argument of an entry and drops both texts, so each X(...) becomes one
// enumerator. The comma at the end separates it from the next one and lets Count follow the last
// entry directly. The macro is undefined right after its use, so the name does not spread into the
// files that include this header.
#define QM_TEXT_ID(id, ja, en) id,
    QM_TEXTS(QM_TEXT_ID)
#undef QM_TEXT_ID
        Count,
    // Shares its value with Count, so it takes no row in the table and the size check below still
    // holds. A caller can hand it to text() like any other identifier and gets an empty string,
    // not a null pointer. Since the two names are one value, a switch cannot have a case for each,
    // and a loop over the real texts runs from 0 up to, but not including, Count.
    None = Count, // no text: an empty caption or hint
};

// One row of the table. It is a plain aggregate filled by position, and its three members have the
// same type, so the order here must match the order in QM_TEXT_ENTRY: if ja and en changed places
// in one of the two, everything would still compile and each language would show the other's
// texts. The pointers refer to string literals, which live as long as the process, so a row owns
// nothing and nothing has to be freed.
struct Entry {
    // The identifier's own spelling, made by the # operator in QM_TEXT_ENTRY, so the row for
    // Id::BarHint holds "BarHint". It follows a renamed identifier by itself. text() does not
    // return it in either language.
    const char* name;
    // The text for Language::Japanese, and what text() falls back on for any value other than
    // English. Some entries hold English words here too, such as "About" or "cannot copy the
    // measurement", so an ASCII text in this column is no sign of a missing translation. Line
    // breaks are part of the text and come out of text() unchanged: "\r\n" in the two colour
    // buttons' captions, "\n" in the help text, where helpLines cuts.
    const char* ja;
    // The English text, with the same marks as ja. A caller passes its arguments without knowing
    // the language, so the marks have to agree: where a mark is missing the argument silently
    // disappears, and a mark with no argument for it, such as "%2" in a pattern given to format1,
    // stays visible to the user. The compiler checks neither. The marks may stand in another order
    // than in ja, since format2 goes by the digit and not by the position.
    const char* en;
};

// The table that text() indexes with the identifier's number. Its rows come from the same list in
// the same order as the enumerators, which is what makes the plain index right: Id::MenuSettings
// is 2, and row 2 holds "MenuSettings" with its two texts. Rows must not be sorted, or added by
// hand between others, because every later identifier would then give its neighbour's text. Being
// inline, the table is one object for the whole program although many files may include this
// header; being constexpr, it is ready before any code runs, so a text can be asked for even while
// other globals are being set up.
inline constexpr Entry kCatalogue[] = {
#define QM_TEXT_ENTRY(id, ja, en) {#id, ja, en},
    QM_TEXTS(QM_TEXT_ENTRY)
#undef QM_TEXT_ENTRY
};
// Count comes after the last identifier and so equals the number of entries: with a list of three
// they would be 0, 1 and 2, and Count 3, the same as the number of rows. This stops the build when
// an enumerator or a row is added outside QM_TEXTS, which would let the bound check in text() pass
// an index beyond the table or hide the last rows. It compares sizes and not order, so two rows
// exchanged by hand would get past it.
static_assert(std::size(kCatalogue) == std::size_t(Id::Count));

// The language the texts are given in, for the whole process.
Language language();
// Affects the texts asked for from now on. Strings already built, and pointers already returned by
// text(), keep the former language, so whoever shows a text has to fetch it again after a change.
// The store is atomic, which lets another thread build a text at the same moment: it sees the old
// value or the new one, not a mixture. The order is relaxed, so a thread that sees the new
// language may not conclude that other data written before this call is visible to it as well.
void setLanguage(Language l);

// The text in the current language, or in `l`; "" for Id::None.
const char* text(Id id);
// Leaves the current language alone, so text(Id::MenuQuit, Language::English) is "Quit" even while
// the program speaks Japanese. The result is not null for any identifier: one below 0 or from
// Count upwards gives "". The pointer leads to a literal, so it can be kept for the life of the
// process, must not be freed, and does not change when the language does. Marks come back
// unfilled; a text that has them is a pattern for format1 or format2.
const char* text(Id id, Language l);

// `pattern` with "%1" (and "%2") replaced.
std::string format1(std::string_view pattern, std::string_view arg);
// Walks the pattern once and puts in a1 for every "%1" and a2 for every "%2", in whatever order
// they stand. "Length %1 Angle %2°" with "300.96" and "4.3987" gives "Length 300.96 Angle
// 4.3987°". Two calls of format1 would not do the same: that one fills "%1" alone, and the first
// one. Any other '%' is copied as it is, and there is no way to write a literal "%1". Working byte
// by byte does not split a Japanese character, as the byte for '%' does not occur inside a longer
// UTF-8 sequence.
std::string format2(std::string_view pattern, std::string_view a1, std::string_view a2);
// Saves the lookup when the pattern is one of the catalogue's: format1(Id::CannotWrite, "a.ini")
// gives "Cannot write a.ini" in English. Id is a scoped enumeration and does not turn into a
// string_view, so the two overloads cannot be confused. With Id::None the pattern is empty, the
// argument has no place to go, and the result is empty too. format2 has no such form, so its
// callers fetch the pattern with text() first.
inline std::string format1(Id pattern, std::string_view arg) {
    // The language is read here, at the call, and the result is a string of its own: a later
    // setLanguage does not reach it. The argument is put in as given, so a reason that is itself a
    // catalogue text should be fetched in the same language.
    return format1(text(pattern), arg);
}

// The help window's lines in the current language, the build's line in its place.
enum class Build { Qt, Win32 };
// Cuts the help text at each '\n' and puts the text for `build` in place of the line that is
// exactly "%1"; a "%1" within a longer line would stay as it is. Empty lines are kept, and a break
// at the very end yields one more empty line: "\nA\n%1\n" would give four lines, namely an empty
// one, "A", the build's line and an empty one. The lines are copies without their '\n', so they
// outlast a change of language but do not follow it. kVersionLine is not among them; the caller
// puts it in front.
std::vector<std::string> helpLines(Build build);

} // namespace qm::texts

namespace qm::texts {
// The same in every language: the product's name and version, put before the help
// window's first line when the window is created.
inline constexpr const char* kVersionLine = "Quillmark V1.3";
} // namespace qm::texts
