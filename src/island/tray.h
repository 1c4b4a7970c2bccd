#pragma once
// The tray icon's menu and balloons.
// UI thread only.
#include <windows.h>

#include <string>
#include <string_view>

#include "core/i18n.h"

namespace orlu {

struct App;

inline constexpr TextPair TRAY_OPEN{"Open the island\tCtrl+Alt+T", "باز کردن جزیره\tCtrl+Alt+T"};
inline constexpr TextPair TRAY_TUCK{"Tuck the island away\tCtrl+Alt+H", "کنار زدن جزیره\tCtrl+Alt+H"};
inline constexpr TextPair TRAY_BRING_BACK{"Bring the island back\tCtrl+Alt+H", "برگرداندن جزیره\tCtrl+Alt+H"};
inline constexpr TextPair TRAY_SETTINGS{"Settings…", "تنظیمات…"};
inline constexpr TextPair TRAY_QUIT{"Quit", "خروج"};

// The tooltip field (128 units): the product name, NUL-terminated.
void tray_tooltip(wchar_t (&tip)[128]);

// Opens the menu at the pointer and runs the chosen item's command once the menu has
// closed (never through a posted WM_COMMAND, which any program can post).
void show_tray_menu();

// The menu's items are drawn by the program, with its own fonts: a Persian menu in the
// system's menu font shows missing-glyph boxes where that font lacks Persian (Wine) and
// Latin shortcut keys in whatever the system picks. The island window routes the owner-draw
// messages here while the menu is open; false for any other item.
bool measure_tray_item(MEASUREITEMSTRUCT* item);
bool draw_tray_item(const DRAWITEMSTRUCT* item);

// A balloon on the tray icon. The title keeps 63 UTF-16 units and the text 255, never
// ending inside a surrogate pair.
void show_tray_balloon(App& app, std::string_view title, std::string_view text);

} // namespace orlu
