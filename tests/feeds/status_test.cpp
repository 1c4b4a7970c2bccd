/*
 * Checks how weather answers, radio readings and device lists become one status snapshot, and when
 * the poller publishes it. The first tests call the parsing, merging and comparing functions
 * directly. The later ones drive a StatusPoller whose system sources and web client are fakes
 * reading one shared FakeWorld, so a test changes the world, calls pass() with a chosen time and
 * looks at the shared snapshot, the count of posts and the requests made. The UI side is played by
 * clear_weather_for_new_city and flip_radio, which change the shared snapshot directly, while
 * handle() gives the poller the matching command.
 */
#include "feeds/status.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>

#include "core/web.h"
#include "support/scoped_env.h"

namespace orlu {
namespace {

// The shape of the weather service's j1 answers, cut to the fields the poller reads.
constexpr std::string_view TEHRAN = R"json({
  "current_condition": [{"temp_C": "13", "weatherCode": "116", "weatherDesc": [{"value": "Partly cloudy"}]}],
  "nearest_area": [{"areaName": [{"value": "Tehran"}]}],
  "weather": [{"maxtempC": "14", "mintempC": "4", "date": "2026-03-02"}]
})json";

// Dereferences without a check, so the text has to be valid JSON. Answers that lack fields are
// fine, but broken syntax is not.
Json parse(std::string_view text) { return *parse_json(text); }

TEST(WeatherAnswer, ReadsTheJ1Fields) {
    // The third argument is the local hour, which settles is_day. The city is the name passed in,
    // trimmed, and not the area named in the answer.
    auto report = parse_weather_j1(parse(TEHRAN), "  Tehran ", 12);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->city, "Tehran");
    EXPECT_EQ(report->temp_c, 13.0f);
    EXPECT_EQ(report->max_c, 14.0f);
    EXPECT_EQ(report->min_c, 4.0f);
    EXPECT_EQ(report->code, 116u);
    EXPECT_TRUE(report->is_day);
}

// Only the current temperature is required. A code that is missing, unparsable or not a string
// becomes 116, and a maximum or minimum that cannot be used falls back to the current temperature,
// so a bad day entry never loses the report.
TEST(WeatherAnswer, CodesAndDefaults) {
    struct Case {
        const char* current;
        const char* weather;
        uint32_t code;
        float max, min;
    };
    // Numeric codes outside the range are clamped, not replaced: -5 gives 0 and 99999999999 gives
    // UINT32_MAX. 1e39 is a valid number but too large for a float, so it counts as not finite and
    // the maximum falls back to 20.
    const Case cases[] = {
        {R"({"temp_C":"-2.5","weatherCode":"113"})", R"([{"maxtempC":"1","mintempC":"-6"}])", 113, 1, -6},
        {R"({"temp_C":"20"})", R"([{"maxtempC":"x"}])", 116, 20, 20},           // missing code, bad max
        {R"({"temp_C":"20","weatherCode":"abc"})", "[]", 116, 20, 20},           // unparsable code
        {R"({"temp_C":"20","weatherCode":"-5"})", "[5]", 0, 20, 20},             // negative code, day not an object
        {R"({"temp_C":"20","weatherCode":"386.9"})", "[{}]", 386, 20, 20},       // fraction dropped
        {R"({"temp_C":"20","weatherCode":"99999999999"})", "[{}]", UINT32_MAX, 20, 20},
        {R"({"temp_C":"20","weatherCode":113})", R"([{"maxtempC":25}])", 116, 20, 20}, // numbers not in strings
        {R"({"temp_C":"20"})", R"([{"maxtempC":"nan","mintempC":"-inf"}])", 116, 20, 20}, // not finite
        {R"({"temp_C":"20"})", R"([{"maxtempC":"1e39","mintempC":"-infinity"}])", 116, 20, 20},
    };
    for (const Case& c : cases) {
        // current is placed inside the array, while weather is the whole value, so that a case can
        // also give an empty array or a day that is not an object.
        std::string answer = std::string(R"({"current_condition":[)") + c.current + R"(],"weather":)" + c.weather + "}";
        auto report = parse_weather_j1(parse(answer), "Oslo", 10);
        ASSERT_TRUE(report) << answer;
        EXPECT_EQ(report->code, c.code) << answer;
        EXPECT_EQ(report->max_c, c.max) << answer;
        EXPECT_EQ(report->min_c, c.min) << answer;
    }
}

TEST(WeatherAnswer, NoUsableTemperatureIsNotFound) {
    // Each answer is valid JSON that fails at a different depth: no object, no list, an entry of
    // the wrong type, then a temperature that is a number instead of a string or does not parse to
    // a finite float.
    for (const char* answer : {R"([])", R"({})", R"({"current_condition":[]})", R"({"current_condition":[5]})",
                               R"({"current_condition":[{"temp_C":13}]})", R"({"current_condition":[{"temp_C":"warm"}]})",
                               R"({"current_condition":[{"temp_C":""}]})", R"({"current_condition":{"temp_C":"1"}})",
                               // not finite, or beyond what a temperature is kept in
                               R"({"current_condition":[{"temp_C":"nan"}]})", R"({"current_condition":[{"temp_C":"inf"}]})",
                               R"({"current_condition":[{"temp_C":"-Infinity"}]})",
                               R"({"current_condition":[{"temp_C":"1e39"}]})"})
        EXPECT_FALSE(parse_weather_j1(parse(answer), "Oslo", 12)) << answer;
}

TEST(WeatherAnswer, DayRunsFromSixToEighteenInclusive) {
    // The first entry names the pair type and the braces after it take it on. The hours on both
    // sides of each limit are listed: 5 and 6, 18 and 19.
    for (auto [hour, day] : {std::pair{5, false}, {6, true}, {12, true}, {18, true}, {19, false}, {0, false}})
        EXPECT_EQ(parse_weather_j1(parse(TEHRAN), "Tehran", hour)->is_day, day) << hour;
}

TEST(WeatherAnswer, TheCityIsEncodedIntoThePath) {
    // Clears the variable for this test, so the expected address does not depend on the
    // environment of the run.
    ScopedEnv seam("ORLU_WEB_BASE", std::nullopt);
    // The name is trimmed first and then encoded byte by byte as UTF-8, so the one letter ã
    // becomes %C3%A3.
    EXPECT_EQ(weather_url(" São Paulo "), "https://wttr.in/S%C3%A3o%20Paulo?format=j1");
    // Left as they are, the slash would split the path and the question mark would start the query
    // too early.
    EXPECT_EQ(weather_url("a/b?c"), "https://wttr.in/a%2Fb%3Fc?format=j1");
    ScopedEnv local("ORLU_WEB_BASE", "http://127.0.0.1:8123");
    EXPECT_EQ(weather_url("Tehran"), "http://127.0.0.1:8123/Tehran?format=j1");
}

TEST(StatusSnapshots, DifferencesFieldByField) {
    StatusSnapshot base;
    // Every optional that a change below dereferences has to be filled here.
    base.wifi = RadioState::On;
    base.network = NetworkLink{"home", true, 4};
    base.devices = {{"Buds", 80}};
    base.weather = WeatherReport{"Tehran", 13, 14, 4, 116, true};
    EXPECT_FALSE(snapshots_differ(base, base));
    // Each change touches one field, so the index printed on failure names the field that the
    // comparison misses.
    std::vector<std::function<void(StatusSnapshot&)>> changes = {
        [](StatusSnapshot& s) { s.wifi = RadioState::Off; },
        [](StatusSnapshot& s) { s.bluetooth = RadioState::On; },
        [](StatusSnapshot& s) { s.network->bars = 3; },
        [](StatusSnapshot& s) { s.network.reset(); },
        [](StatusSnapshot& s) { s.devices[0].battery.reset(); },
        [](StatusSnapshot& s) { s.devices.push_back({"Mouse", {}}); },
        [](StatusSnapshot& s) { s.weather->min_c = 3; },
        [](StatusSnapshot& s) { s.weather->is_day = false; },
        [](StatusSnapshot& s) { s.weather->city = "Qom"; },
        [](StatusSnapshot& s) { s.weather.reset(); },
        [](StatusSnapshot& s) { s.weather_note = "offline"; },
        [](StatusSnapshot& s) { s.weather->temp_c = NAN; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // Starts from the base each time. If changes piled up, an earlier one would hide a field
        // that is not compared.
        StatusSnapshot changed = base;
        changes[i](changed);
        EXPECT_TRUE(snapshots_differ(base, changed)) << i;
    }
    StatusSnapshot nan = base;
    nan.weather->temp_c = NAN;
    // Two snapshots with such a temperature would look like a change on each comparison.
    // parse_weather_j1 keeps this out by turning down "nan".
    EXPECT_TRUE(snapshots_differ(nan, nan)); // a NaN never compares equal
}

TEST(ConnectedDevices, ClassicEntryWinsAndBatteriesAboveHundredAreNone) {
    std::vector<DeviceReading> classic{{"Buds", 80}, {"", 50}, {"Keyboard", 255}, {"Buds", 10}};
    std::vector<DeviceReading> low_energy{{"Buds", 30}, {"Watch", 100}, {"Pen", std::nullopt}};
    // The classic list goes first: Buds keeps 80, the nameless entry and the second Buds are
    // dropped, and 255 becomes no battery. From the other list, Buds 30 loses to the entry already
    // there, while Watch keeps 100, the highest value allowed.
    std::vector<ConnectedDevice> expected{{"Buds", 80}, {"Keyboard", std::nullopt}, {"Watch", 100}, {"Pen", std::nullopt}};
    EXPECT_EQ(merge_devices(classic, low_energy), expected);
}

TEST(RadioReadings, KindsWithoutARadioKeepTheirValue) {
    RadioState wifi = RadioState::Unknown, bluetooth = RadioState::On;
    // The second reading has no known kind and is ignored, so Bluetooth stays on although that
    // reading says false.
    apply_radio_readings(wifi, bluetooth, {{RadioKind::Wifi, true}, {std::nullopt, false}});
    EXPECT_EQ(wifi, RadioState::On);
    EXPECT_EQ(bluetooth, RadioState::On);
    apply_radio_readings(wifi, bluetooth, {{RadioKind::Wifi, std::nullopt}, {RadioKind::Bluetooth, false}});
    EXPECT_EQ(wifi, RadioState::Off); // a state that cannot be read counts as off
    EXPECT_EQ(bluetooth, RadioState::Off);
}

// ---- the poller with fakes ----

struct FakeWorld {
    // An empty list means that the system has no radios. Nullopt means that the list could not be
    // read, which the poller treats differently.
    std::optional<std::vector<RadioReading>> radios = std::vector<RadioReading>{};
    std::optional<NetworkLink> network;
    std::vector<DeviceReading> classic, low_energy;
    std::vector<RadioKind> toggles;
    std::deque<std::string> requests; // URLs asked for
    // Has to be set before a request is made, as calling an empty std::function throws. The Poller
    // fixture sets it in its constructor.
    std::function<Result<std::string>(std::string_view)> answer;
};

class FakeSources final : public StatusSources {
public:
    // Keeps a reference, so the world has to outlive the poller that owns these sources.
    explicit FakeSources(FakeWorld& world) : world_(world) {}
    void request_radio_access() override {}
    std::optional<std::vector<RadioReading>> radios() override { return world_.radios; }
    void toggle_radios(RadioKind kind) override { world_.toggles.push_back(kind); }
    std::optional<NetworkLink> network() override { return world_.network; }
    std::optional<std::vector<DeviceReading>> devices(DeviceList list) override {
        return list == DeviceList::Classic ? world_.classic : world_.low_energy;
    }

private:
    FakeWorld& world_;
};

class FakeWeb final : public WebClient {
public:
    explicit FakeWeb(FakeWorld& world) : world_(world) {}
    Result<std::string> get(std::string_view url) override {
        // Noted before the answer is made, so failed requests are counted too.
        world_.requests.emplace_back(url);
        return world_.answer(url);
    }

private:
    FakeWorld& world_;
};

class Poller : public ::testing::Test {
protected:
    // Lasts for the whole test, so the URLs checked below have the public base.
    ScopedEnv seam{"ORLU_WEB_BASE", std::nullopt};
    FakeWorld world;
    std::shared_ptr<SharedStatus> shared = std::make_shared<SharedStatus>();
    int posts = 0;
    // The poller is made with this time and each pass is given an offset from it, so 1200 s go by
    // without waiting.
    Instant t0 = MonoClock::now();

    Poller() {
        world.answer = [](std::string_view) -> Result<std::string> { return std::string(TEHRAN); };
    }
    std::unique_ptr<StatusPoller> make(std::string city) {
        return std::make_unique<StatusPoller>(shared, std::move(city), [this] { ++posts; },
                                              std::make_unique<FakeSources>(world), std::make_unique<FakeWeb>(world), t0);
    }
    StatusSnapshot snapshot() {
        // Copies the value under the lock, as another thread reading the shared status would have
        // to.
        std::lock_guard lock(shared->mutex);
        return shared->value;
    }
    static Instant at(Instant t, int seconds) { return t + std::chrono::seconds(seconds); }
};

TEST_F(Poller, PublishesOnlyChangesAndFollowsTheRadios) {
    world.radios = std::vector<RadioReading>{{RadioKind::Wifi, true}};
    world.network = NetworkLink{"cafe", true, 3};
    auto poller = make("");
    // pass() returns true when it published a change, and the post callback then runs once.
    EXPECT_TRUE(poller->pass(t0));
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(poller->pass(at(t0, 4)));
    EXPECT_EQ(posts, 1); // two passes with no change post nothing
    StatusSnapshot s = snapshot();
    EXPECT_EQ(s.wifi, RadioState::On);
    EXPECT_EQ(s.bluetooth, RadioState::Unknown); // no Bluetooth radio: not known, no devices
    EXPECT_TRUE(s.devices.empty());
    EXPECT_TRUE(world.requests.empty()); // no city, no request

    world.radios = std::vector<RadioReading>{{RadioKind::Wifi, true}, {RadioKind::Bluetooth, true}};
    world.classic = {{"Buds", 40}};
    world.low_energy = {{"Buds", 90}};
    // Devices appear once a Bluetooth radio is present and on. Buds is in both lists, and the
    // classic 40 wins over 90.
    EXPECT_TRUE(poller->pass(at(t0, 8)));
    EXPECT_EQ(snapshot().devices, (std::vector<ConnectedDevice>{{"Buds", 40}}));

    world.radios = std::vector<RadioReading>{{RadioKind::Wifi, true}, {RadioKind::Bluetooth, false}};
    EXPECT_TRUE(poller->pass(at(t0, 12)));
    EXPECT_TRUE(snapshot().devices.empty()); // Bluetooth off empties the list in one change
    // One post each for the passes at 0, 8 and 12 s.
    EXPECT_EQ(posts, 3);
}

TEST_F(Poller, WeatherScheduleAndNotes) {
    auto poller = make("Tehran");
    poller->pass(t0);
    ASSERT_EQ(world.requests.size(), 1u);
    EXPECT_EQ(world.requests.back(), "https://wttr.in/Tehran?format=j1");
    ASSERT_TRUE(snapshot().weather);
    EXPECT_EQ(snapshot().weather->temp_c, 13.0f);

    // One second short of the interval, followed below by a pass exactly on it: a fetch is due at
    // 1200 s, not after it.
    poller->pass(at(t0, 1199));
    EXPECT_EQ(world.requests.size(), 1u); // not due before 1200 s

    world.answer = [](std::string_view) -> Result<std::string> { return Error::text("offline"); };
    poller->pass(at(t0, 1200));
    EXPECT_EQ(world.requests.size(), 2u);
    EXPECT_EQ(snapshot().weather_note, "offline");
    EXPECT_TRUE(snapshot().weather); // the last report stays
    // After a failed request the wait is 60 s from the attempt at 1200, so 1259 is too early and
    // 1260 is due.
    poller->pass(at(t0, 1259));
    EXPECT_EQ(world.requests.size(), 2u);
    poller->pass(at(t0, 1260)); // retried after 60 s
    EXPECT_EQ(world.requests.size(), 3u);

    // Valid JSON without a current condition. The request itself succeeded, so the note differs
    // and the short retry does not apply.
    world.answer = [](std::string_view) -> Result<std::string> { return std::string(R"({"data":{"error":[1]}})"); };
    poller->pass(at(t0, 1320));
    EXPECT_EQ(snapshot().weather_note, "not found");
    EXPECT_TRUE(snapshot().weather);
    // At 2519 s the next fetch, due at 2520, is still one second away. A retry after 60 s would
    // have made a fifth request.
    poller->pass(at(t0, 1320 + 1199));
    EXPECT_EQ(world.requests.size(), 4u); // "not found" waits the full 1200 s
}

TEST_F(Poller, ANewCityIsFetchedAtOnceAndAnEmptyOneClearsTheWeather) {
    auto poller = make("Tehran");
    poller->pass(t0);
    // The same order as in the UI: the shown weather is cleared first, then the poller is told.
    clear_weather_for_new_city(*shared);
    // A new city makes a fetch due at once, only 5 s after the last one.
    poller->handle(SetCity{"Qom"}, at(t0, 5));
    poller->pass(at(t0, 5));
    EXPECT_EQ(world.requests.back(), "https://wttr.in/Qom?format=j1");
    // The fake still answers with the Tehran text, so this name can only come from the city that
    // was set.
    EXPECT_EQ(snapshot().weather->city, "Qom");
    // Blank after trimming, which counts as no city: the weather goes away and no third request is
    // made.
    poller->handle(SetCity{"  "}, at(t0, 6));
    poller->pass(at(t0, 6));
    EXPECT_FALSE(snapshot().weather);
    EXPECT_EQ(world.requests.size(), 2u);
}

// A pass in flight while the user commits a new city must not put the old city's weather
// back: the UI cleared it, and what this pass fetched belongs to the old city.
TEST_F(Poller, APassInFlightDoesNotRestoreTheOldCitysWeather) {
    auto poller = make("Tehran");
    // The answer is asked for in the middle of pass(), so clearing here falls between the start of
    // the pass and its publishing, without a second thread.
    world.answer = [this](std::string_view) -> Result<std::string> {
        clear_weather_for_new_city(*shared); // set_weather_city runs meanwhile on the UI thread
        return std::string(TEHRAN);
    };
    poller->pass(t0);
    EXPECT_FALSE(snapshot().weather);

    // The same when the report was already there before the pass started.
    world.answer = [](std::string_view) -> Result<std::string> { return std::string(TEHRAN); };
    // Setting a city again makes a fetch due at once, even under the same name. Without it, the
    // pass one second later would have nothing to fetch.
    poller->handle(SetCity{"Tehran"}, at(t0, 1));
    poller->pass(at(t0, 1));
    ASSERT_TRUE(snapshot().weather);
    world.answer = [this](std::string_view) -> Result<std::string> {
        clear_weather_for_new_city(*shared);
        return Error::text("offline");
    };
    poller->handle(SetCity{"Tehran"}, at(t0, 2));
    poller->pass(at(t0, 2));
    EXPECT_FALSE(snapshot().weather);
    // Only the old report is held back. The note from the same pass is still published.
    EXPECT_EQ(snapshot().weather_note, "offline");
}

// The Home tile flips the shown radio at once; when the system did not apply the toggle
// and the radios cannot be read, the next snapshot still shows what the system last said.
TEST_F(Poller, ARadioFlipTheSystemDidNotApplyIsUndone) {
    world.radios = std::vector<RadioReading>{{RadioKind::Wifi, true}};
    auto poller = make("");
    poller->pass(t0);
    // Changes only the shared snapshot. The radio list in the world still says on.
    flip_radio(*shared, RadioKind::Wifi);
    EXPECT_EQ(snapshot().wifi, RadioState::Off);
    poller->handle(ToggleRadio{RadioKind::Wifi}, at(t0, 1));
    // The fake only records the toggle, which stands for a system that did not apply it.
    EXPECT_EQ(world.toggles, (std::vector<RadioKind>{RadioKind::Wifi}));
    world.radios.reset(); // the list of radios cannot be had
    // Counted from here, since the first pass has already posted.
    int before = posts;
    poller->pass(at(t0, 1));
    // The value comes from the poller's own last reading. Taken from the shared snapshot, the
    // flipped state would have stayed off.
    EXPECT_EQ(snapshot().wifi, RadioState::On);
    EXPECT_EQ(posts, before + 1);
}

TEST(RadioFlip, UnknownRadiosStayUnknown) {
    SharedStatus shared;
    // Without a known state there is no opposite to show, so the flip does nothing. Below, a known
    // off becomes on.
    flip_radio(shared, RadioKind::Bluetooth);
    EXPECT_EQ(shared.value.bluetooth, RadioState::Unknown);
    shared.value.wifi = RadioState::Off;
    flip_radio(shared, RadioKind::Wifi);
    EXPECT_EQ(shared.value.wifi, RadioState::On);
}

} // namespace
} // namespace orlu
