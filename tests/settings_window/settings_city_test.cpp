#include "settings_window/settings_city.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

TEST(SettingsCity, ControlCharactersNeverReachTheSavedCity) {
    EXPECT_EQ(clean_city_text("Teh\tran\x1B"), "Tehran");
    EXPECT_EQ(clean_city_text("Ba\u0085ku\x7F"), "Baku");
    EXPECT_EQ(clean_city_text("تهران"), "تهران");
}

TEST(SettingsCity, APasteIsCutToTheFieldsLimit) {
    std::string long_city(100, 'a');
    EXPECT_EQ(cut_city_text(long_city).size(), 60u);
    std::string persian;
    for (int i = 0; i < 70; ++i) persian += "ت";
    EXPECT_EQ(cut_city_text(persian), persian.substr(0, 120)); // 60 characters, never half of one
    EXPECT_EQ(cut_city_text("Rome"), "Rome");
}

} // namespace
} // namespace orlu
