#pragma once
// The texts of the Shelf, Focus, Water and To-do pages, English and Persian. Texts with
// "{}" are formats for std::vformat. Persian texts carry their zero-width non-joiners
// (U+200C) where Persian orthography has them (فایل‌ها, می‌آیند, انجام‌شده …).
// Pure; any thread.
#include "core/i18n.h"

namespace orlu::tool_texts {

// Focus
inline constexpr TextPair FOCUS_TITLE{"Pomo", "پومودورو"};
inline constexpr TextPair FOCUS_SUBTITLE{"doro", ""};
inline constexpr TextPair FOCUS_ROUND{"Focus · {} of 4", "تمرکز، {} از ۴"};
inline constexpr TextPair SHORT_BREAK{"Short break", "استراحت کوتاه"};
inline constexpr TextPair LONG_BREAK{"Long break", "استراحت بلند"};
inline constexpr TextPair MINUTES{"{} min", "{} دقیقه"};
inline constexpr TextPair RUNNING{"Running", "در جریان"};
inline constexpr TextPair PAUSED{"Paused", "متوقف"};
inline constexpr TextPair READY{"Ready", "آماده"};
inline constexpr TextPair PAUSE{"Pause", "توقف"};
inline constexpr TextPair RESUME{"Resume", "ادامه"};
inline constexpr TextPair START{"Start", "شروع"};
inline constexpr TextPair THIS_ROUND{"This round", "این دور"};
inline constexpr TextPair LONG_CHIP{"Long", "بلند"};
inline constexpr TextPair FOCUS_TODAY{"{} h {} min · {} sessions", "{} ساعت {} دقیقه، {} نوبت"};

// Water
inline constexpr TextPair WATER_TITLE{"Water", "آب"};
inline constexpr TextPair TODAY{"Today", "امروز"};
inline constexpr TextPair WATER_GOAL{"/ {} L", "/ {} لیتر"};
inline constexpr TextPair REMINDERS_OFF{"reminders off", "یادآوری خاموش"};
inline constexpr TextPair GOAL_REACHED{"goal reached", "به هدف رسیدی"};
inline constexpr TextPair NEXT_REMINDER{"next in {} min", "یادآوری تا {} دقیقه"};
inline constexpr TextPair WATER_STATUS{"{}% · {}", "{}٪، {}"};
inline constexpr TextPair DRINK{"Drink", "نوشیدن"};

// Shelf
inline constexpr TextPair SHELF_TITLE{"Shelf", "قفسه"};
inline constexpr TextPair TAB_FILES{"Files", "فایل‌ها"};
inline constexpr TextPair TAB_CLIPBOARD{"Clipboard", "کلیپ‌بورد"};
inline constexpr TextPair TAB_NOTE{"Note", "یادداشت"};
inline constexpr TextPair CLEAR{"Clear", "پاک کردن"};
inline constexpr TextPair DROP_TO_ADD{"Drop to add to the shelf", "رها کنید تا به قفسه اضافه شود"};
inline constexpr TextPair NOTE_PLACEHOLDER{"Write a quick note…", "یک یادداشت سریع بنویسید…"};
inline constexpr TextPair HISTORY_OFF{"Clipboard history is off", "تاریخچهٔ کلیپ‌بورد خاموش است"};
inline constexpr TextPair HISTORY_OFF_BODY{"Turn it on in Settings › Shelf", "در تنظیمات › قفسه روشنش کنید"};
inline constexpr TextPair COPY_SOMETHING{"Copy something", "چیزی کپی کنید"};
inline constexpr TextPair COPY_SOMETHING_BODY{"Your last copies show up here. Password managers are skipped.",
                                              "کپی‌های آخر اینجا می‌آیند. password managerها ثبت نمی‌شوند."};
inline constexpr TextPair COPIED{"Copied", "کپی شد"};
inline constexpr TextPair DROP_FILES{"Drop files on the island", "فایل‌ها را روی جزیره رها کنید"};
inline constexpr TextPair DROP_FILES_BODY{"They stay where they are. Drag them out again any time.",
                                          "سر جایشان می‌مانند. هر وقت خواستید بیرونشان بکشید."};

// To-do
inline constexpr TextPair TODO_TITLE{"To-do", "کارها"};
inline constexpr TextPair TODO_SUBTITLE{" List", ""};
inline constexpr TextPair DONE_TODAY{"Done today", "انجام‌شده"};
inline constexpr TextPair ALL_DONE{"All done", "همه انجام شد"};
inline constexpr TextPair TO_GO{"{} to go", "{} کار مانده"};
inline constexpr TextPair ADD_TASK{"Add task", "افزودن"};
inline constexpr TextPair NO_TASKS{"No tasks yet", "کاری نیست"};
inline constexpr TextPair TYPE_THEN_ENTER{"Type, then Enter", "بنویسید و Enter"};

} // namespace orlu::tool_texts

#include <initializer_list>
#include <string>

namespace orlu {

// The format with each "{}" replaced by the next value, left to right.
inline std::string fill_text(std::string_view format, std::initializer_list<std::string> values) {
    std::string out;
    auto value = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{' && i + 1 < format.size() && format[i + 1] == '}' && value != values.end()) {
            out += *value++;
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

} // namespace orlu
