/*
 * Checks the calendar's data side in three layers: deriving a month from a service answer, keeping
 * it as cache text, and a worker that chooses between the cache file and a request. In the worker
 * tests a factory hands out fake web clients that share one static service, where a test sets the
 * answer and reads the requests back. Time comes from two fixture members, a monotonic one for
 * retries and a file clock for cache age, so a test waits by adding to them. Factory and service
 * outlive a test, so the fixture resets both.
 */
#include "tools/calendar.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "core/files.h"
#include "core/web.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace orlu {
namespace {

using namespace std::chrono_literals;

// Parses and derives in one step, by default for Mehr 1403, a month of 30 days. A failed
// derivation is reported and gives an empty month, so the caller's comparisons still run.
CalendarMonth derive(std::string_view answer, int32_t year = 1403, int32_t month = 7) {
    auto json = parse_json(answer);
    EXPECT_TRUE(json.has_value());
    auto derived = derive_calendar_month(*json, year, month);
    EXPECT_TRUE(derived.has_value());
    return derived.value_or(CalendarMonth{});
}

// Three enabled days of Mehr 1403 and one disabled day of the month before.
constexpr std::string_view ANSWER = R"json({"data":{
  "calendar_detail_list":[{"base":0,"month_list":[{"month_index":7,"year":1403}]},
                          {"base":2,"month_list":[{"month_index":3,"year":1446},{"month_index":4,"year":1446}]}],
  "day_list":[
    {"index_in_base1":31,"index_in_base3":26,"enabled":false,"is_holiday":true},
    {"index_in_base1":1,"index_in_base3":28,"enabled":true,"is_holiday":false},
    {"index_in_base1":2,"index_in_base3":29,"enabled":true,"is_holiday":true},
    {"index_in_base1":3,"index_in_base3":1,"enabled":true,"is_holiday":false}],
  "event_list":[
    {"title":"Late event","jalali_year":1403,"jalali_month":7,"jalali_day":3,"is_holiday":false},
    {"title":"  Tasua   day  [note 1]","jalali_year":1403,"jalali_month":7,"jalali_day":2,"is_holiday":false},
    {"title":"Holiday first","jalali_year":1403,"jalali_month":7,"jalali_day":2,"is_holiday":true},
    {"title":"Tasua day","jalali_year":1403,"jalali_month":7,"jalali_day":2,"is_holiday":true},
    {"title":"[x] stays whole [y]","jalali_year":1403,"jalali_month":7,"jalali_day":1},
    {"title":"Other month","jalali_year":1403,"jalali_month":8,"jalali_day":1},
    {"title":"Other year","jalali_year":1402,"jalali_month":7,"jalali_day":1},
    {"title":"   ","jalali_year":1403,"jalali_month":7,"jalali_day":1},
    {"title":"Day zero","jalali_year":1403,"jalali_month":7,"jalali_day":0},
    {"title":"Day 31 of a 30-day month","jalali_year":1403,"jalali_month":7,"jalali_day":31}]}})json";

TEST(CalendarDerivation, HolidaysEventsAndHijriDatesOfTheAnswer) {
    // Four of the ten events survive: a duplicate, the other month, the other year, the blank
    // title, day 0 and day 31 go. The two Tasua titles are equal only after cleaning, and the
    // first in the answer wins, which is why its false flag stays although the later one says
    // true.
    CalendarMonth month = derive(ANSWER);
    // Day 31 is a holiday too, but it is disabled because it belongs to the month before.
    EXPECT_EQ(month.holidays, (std::vector<uint8_t>{2}));
    // Sorted by day, holidays first within a day; the duplicate title on day 2 is dropped.
    EXPECT_EQ(month.events, (std::vector<CalendarEvent>{
                                {1, "[x] stays whole [y]", false},
                                {2, "Holiday first", true},
                                {2, "Tasua day", false},
                                {3, "Late event", false},
                            }));
    // The Hijri day runs 28, 29 and wraps to 1 in the second month of the list.
    EXPECT_EQ(month.hijri, (std::vector<HijriDate>{{28, 3, 1446}, {29, 3, 1446}, {1, 4, 1446}}));
}

TEST(CalendarDerivation, HijriListIsEmptyUnlessEveryEnabledDayHasOne) {
    CalendarMonth missing = derive(R"json({"data":{
      "calendar_detail_list":[{"base":2,"month_list":[{"month_index":3,"year":1446}]}],
      "day_list":[{"index_in_base1":1,"index_in_base3":5,"enabled":true},
                  {"index_in_base1":2,"enabled":true,"is_holiday":true}]}})json");
    // Day 1 could be dated, but day 2 has no index_in_base3. One gap empties the list, because a
    // shorter list would no longer line up with the days.
    EXPECT_TRUE(missing.hijri.empty());
    EXPECT_EQ(missing.holidays, (std::vector<uint8_t>{2}));

    CalendarMonth no_details = derive(R"json({"data":{"day_list":[
      {"index_in_base1":1,"index_in_base3":5,"enabled":true,"is_holiday":true}]}})json");
    // The day number 5 is there, but without a month list nothing says which Hijri month and year
    // it belongs to.
    EXPECT_TRUE(no_details.hijri.empty());
    EXPECT_EQ(no_details.holidays, (std::vector<uint8_t>{1}));
}

TEST(CalendarDerivation, DaysOutsideTheMonthNeverReachTheGrid) {
    // The enabled flag alone does not admit a day: 0 and 31 lie one step outside Mehr's range of 1
    // to 30.
    CalendarMonth month = derive(R"json({"data":{"day_list":[
      {"index_in_base1":0,"enabled":true,"is_holiday":true},
      {"index_in_base1":30,"enabled":true,"is_holiday":true},
      {"index_in_base1":31,"enabled":true,"is_holiday":true},
      {"index_in_base1":287,"enabled":true,"is_holiday":true}]}})json");
    EXPECT_EQ(month.holidays, (std::vector<uint8_t>{30})); // Mehr has 30 days; 287 would wrap to 31
}

TEST(CalendarDerivation, AnAnswerWithoutADayListFails) {
    // All four texts are valid JSON, so the failure has to come from the derivation: a missing
    // list, an object where the array belongs, an array at the top, and an error object without
    // data.
    for (std::string_view text : {R"json({"data":{}})json", R"json({"data":{"day_list":{}}})json", "[]",
                                  R"json({"status_code":401})json"}) {
        auto json = parse_json(text);
        ASSERT_TRUE(json);
        EXPECT_FALSE(derive_calendar_month(*json, 1403, 7)) << text;
    }
}

TEST(CalendarDerivation, EventTitlesAreCleaned) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A bracketed note at the end is cut off, but a title that begins with a bracket stays whole,
    // even if it also ends with one. Tabs and the ideographic space U+3000 count as blanks: runs
    // of them become one space and the ends are trimmed.
    for (Case c : std::initializer_list<Case>{{"Word [note]", "Word"},
                                              {"[note] then [more]", "[note] then [more]"},
                                              {"  a \t  b\u3000 c  ", "a b c"},
                                              {"[x]", "[x]"},
                                              {"   ", ""},
                                              {"", ""}})
        EXPECT_EQ(clean_event_title(c.in), c.out) << c.in;
}

TEST(CalendarCache, FileNamesAndRequestPaths) {
    std::filesystem::path dir = "cache";
    EXPECT_EQ(calendar_cache_file(dir, 1402, 10).filename(), "1402-10.json");
    // File names pad the month to two digits, while the request path below sends the same month as
    // a plain 1.
    EXPECT_EQ(calendar_cache_file(dir, 1403, 1).filename(), "1403-01.json");
    EXPECT_EQ(calendar_request_path(1403, 1), "/v1/event/fa/events/calendar?year=1403&month=1&day=0&base1=0&base2=1&base3=2");
    // After month 12 the year goes up by one and the month restarts at 1.
    EXPECT_EQ(next_month({1402, 12}), (MonthRequest{1403, 1}));
    EXPECT_EQ(next_month({1403, 7}), (MonthRequest{1403, 8}));
}

TEST(CalendarCache, WritesItsKeysInOrderAndReadsThemBack) {
    CalendarMonth month;
    month.holidays = {2, 13};
    month.events = {{2, "Tasua", true}, {5, "روز \"آتش\"", false}};
    month.hijri = {{28, 3, 1446}};
    std::string text = calendar_cache_json(month);
    EXPECT_EQ(text, R"json({"holidays":[2,13],"events":[{"d":2,"t":"Tasua","h":true},{"d":5,"t":"روز \"آتش\"","h":false}],"hijri":[[28,3,1446]]})json");
    EXPECT_EQ(read_calendar_cache(text, 1403, 7), month);
}

TEST(CalendarCache, ReadingIsLenient) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<CalendarMonth> month;
    };
    // Events that are missing or not an array make the whole text unusable, while a missing hijri
    // only leaves that list empty. In the last case just the 1 survives of the holidays, as the
    // others are negative, a string, a fraction, above the month's length or zero. The numeric
    // "h":1 is not a boolean and reads as false, and of the four numbers in the last hijri entry
    // the first three count.
    const std::vector<Case> cases = {
        {"no events", R"json({"holidays":[1]})json", std::nullopt},
        {"events not an array", R"json({"holidays":[1],"events":{}})json", std::nullopt},
        {"not JSON", "{", std::nullopt},
        {"no hijri", R"json({"holidays":[1],"events":[]})json", CalendarMonth{{1}, {}, {}}},
        {"bad elements are skipped",
         R"json({"holidays":[1,-2,"3",4.5,40,0],"events":[{"d":3,"t":"a","h":1},{"d":"3","t":"b"},{"d":4},5,{"d":99,"t":"c"}],
                 "hijri":[[1,2,1446],[1,2],["1",2,3],[2,3,1446,9]]})json",
         CalendarMonth{{1}, {{3, "a", false}}, {{1, 2, 1446}, {2, 3, 1446}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_calendar_cache(c.text, 1403, 7), c.month) << c.name;
}

TEST(CalendarCache, FreshForSevenDaysAndNeverFromTheFuture) {
    auto now = std::filesystem::file_time_type::clock::now();
    EXPECT_TRUE(calendar_cache_fresh(now - 6 * 24h, now));
    EXPECT_TRUE(calendar_cache_fresh(now, now));
    // The limit is exclusive: an age of exactly seven days is already stale.
    EXPECT_FALSE(calendar_cache_fresh(now - 7 * 24h, now));
    // A file stamp even one minute ahead of the clock gives a negative age, which must not pass as
    // fresh.
    EXPECT_FALSE(calendar_cache_fresh(now + 1min, now));
}

// ---- the worker, with a fake service and fake clocks ----------------------------------

struct FakeCalendarService {
    // Guards the three members below, which the fake clients and the test body both use.
    std::mutex lock;
    std::vector<std::string> urls;
    std::vector<std::string> keys;
    // Empty stands for a service that cannot be reached; a text is returned as it is, even if it
    // describes an error.
    std::optional<std::string> body;
};

// The clients are created by the factory and a test never holds one, so their record lives in this
// one static object.
FakeCalendarService& calendar_service() {
    static FakeCalendarService instance;
    return instance;
}

class FakeCalendarClient final : public WebClient {
public:
    Result<std::string> get(std::string_view url) override { return get(url, {}); }
    Result<std::string> get(std::string_view url, std::span<const WebHeader> headers) override {
        FakeCalendarService& s = calendar_service();
        std::lock_guard guard(s.lock);
        // Recorded before the outcome is decided, so failed requests count in requests() as well.
        s.urls.emplace_back(url);
        for (const WebHeader& header : headers)
            if (header.name == "x-api-key") s.keys.emplace_back(header.value);
        if (!s.body) return Error::text("unreachable");
        return *s.body;
    }
};

class CalendarWorkerTest : public ::testing::Test {
protected:
    TempDir folder;
    // Keeps a value from the developer's own environment out of the test and puts it back
    // afterwards.
    ScopedEnv no_seam{"ORLU_WEB_BASE", std::nullopt};
    Instant mono = MonoClock::now();
    std::filesystem::file_time_type file_now = std::filesystem::file_time_type::clock::now();
    std::shared_ptr<CalendarStore> store = std::make_shared<CalendarStore>();
    int notified = 0;
    // Declared last and therefore destroyed first, while the store, the clocks and the counter
    // that its callbacks refer to still exist.
    std::unique_ptr<CalendarWorker> worker;

    CalendarWorkerTest() {
        // Installed before the worker is built, so that a client it asks for at any point is a
        // fake one.
        set_web_client_factory([]() -> std::unique_ptr<WebClient> { return std::make_unique<FakeCalendarClient>(); });
        CalendarWorkerSetup setup;
        // This subfolder does not exist yet, as TempDir creates only its parent; tests that place
        // a file create it themselves.
        setup.cache_dir = folder.path() / "calendar";
        setup.api_key = "k-123";
        // The lambdas read the members at each call, so a later change such as mono += 119s is
        // seen by the worker without rebuilding it.
        setup.mono_now = [this] { return mono; };
        setup.file_now = [this] { return file_now; };
        worker = std::make_unique<CalendarWorker>(std::move(setup), store, [this] { ++notified; });
    }
    ~CalendarWorkerTest() override {
        set_web_client_factory(nullptr);
        FakeCalendarService& s = calendar_service();
        std::lock_guard guard(s.lock);
        s.urls.clear();
        s.keys.clear();
        s.body.reset();
    }
    // Sets what later requests get; nothing makes them fail as unreachable.
    void answer(std::optional<std::string> body) {
        std::lock_guard guard(calendar_service().lock);
        calendar_service().body = std::move(body);
    }
    size_t requests() {
        std::lock_guard guard(calendar_service().lock);
        return calendar_service().urls.size();
    }
    std::filesystem::path cache(int32_t year, int32_t month) {
        return calendar_cache_file(folder.path() / "calendar", year, month);
    }
    void write_cache(int32_t year, int32_t month, std::string_view text, std::chrono::hours age) {
        std::filesystem::create_directories(folder.path() / "calendar");
        ASSERT_TRUE(write_file_atomic(cache(year, month), text));
        // Done after the write, which stamps the file with the real time. The age counts back from
        // file_now because the worker compares against that same clock.
        std::filesystem::last_write_time(cache(year, month), file_now - age);
    }
    // Returns a copy made under the store's lock, or nothing if the month was never stored.
    std::optional<CalendarMonth> stored(int32_t year, int32_t month) {
        std::lock_guard guard(store->mutex);
        auto it = store->months.find({year, month});
        if (it == store->months.end()) return std::nullopt;
        return it->second;
    }
};

TEST_F(CalendarWorkerTest, FetchesWithTheKeyWritesTheCacheAndSettles) {
    answer(std::string(ANSWER));
    worker->serve({1403, 7});
    ASSERT_EQ(requests(), 1u);
    {
        // The block frees this non-recursive mutex before the calls below, whose requests() locks
        // it again.
        std::lock_guard guard(calendar_service().lock);
        EXPECT_EQ(calendar_service().urls[0],
                  "https://api.time.ir/v1/event/fa/events/calendar?year=1403&month=7&day=0&base1=0&base2=1&base3=2");
        EXPECT_EQ(calendar_service().keys, (std::vector<std::string>{"k-123"}));
    }
    EXPECT_EQ(notified, 1);
    ASSERT_TRUE(stored(1403, 7));
    EXPECT_EQ(stored(1403, 7)->holidays, (std::vector<uint8_t>{2}));
    auto text = read_text_file(cache(1403, 7));
    ASSERT_TRUE(text);
    // The file holds exactly what the stored month serialises to, so a later start can read the
    // same month from it.
    EXPECT_EQ(*text, calendar_cache_json(*stored(1403, 7)));

    worker->serve({1403, 7}); // settled: not fetched again
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(notified, 1);
}

TEST_F(CalendarWorkerTest, AFreshCacheFileMakesNoRequest) {
    write_cache(1403, 7, R"json({"holidays":[13],"events":[]})json", 6 * 24h);
    worker->serve({1403, 7});
    // The first call settles the month from the file, so this one neither requests nor notifies
    // again.
    worker->serve({1403, 7});
    EXPECT_EQ(requests(), 0u);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(stored(1403, 7)->holidays, (std::vector<uint8_t>{13}));
}

TEST_F(CalendarWorkerTest, AStaleFileIsShownWhileTheMonthIsFetched) {
    answer(std::nullopt);
    write_cache(1403, 7, R"json({"holidays":[13],"events":[]})json", 8 * 24h);
    worker->serve({1403, 7});
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(stored(1403, 7)->holidays, (std::vector<uint8_t>{13})); // the failure keeps it
    // The one notification comes from showing the old file; the failed request changes nothing and
    // adds none.
    EXPECT_EQ(notified, 1);

    // In the store and not settled: the file is not read again; the retry waits 120 s.
    answer(std::string(ANSWER));
    // At 119 s the month is still waiting, and the one second added below reaches the limit of 120
    // s, which already allows the retry.
    mono += 119s;
    worker->serve({1403, 7});
    EXPECT_EQ(requests(), 1u);
    mono += 1s;
    worker->serve({1403, 7});
    EXPECT_EQ(requests(), 2u);
    EXPECT_EQ(stored(1403, 7)->holidays, (std::vector<uint8_t>{2}));
}

TEST_F(CalendarWorkerTest, AFileFromTheFutureIsServedButFetched) {
    answer(std::string(ANSWER));
    std::filesystem::create_directories(folder.path() / "calendar");
    ASSERT_TRUE(write_file_atomic(cache(1403, 7), R"json({"holidays":[13],"events":[]})json"));
    std::filesystem::last_write_time(cache(1403, 7), file_now + 1h);
    worker->serve({1403, 7});
    EXPECT_EQ(requests(), 1u);
    // One notification is for the month from the file and one for the fetched month that replaces
    // it.
    EXPECT_EQ(notified, 2);
}

TEST_F(CalendarWorkerTest, AnUnusableFileGoesToTheService) {
    answer(std::nullopt);
    // One hour old and valid JSON, but without events the file cannot be read as a month, so its
    // age does not matter and nothing of it is stored.
    write_cache(1403, 7, R"json({"holidays":[13]})json", 1h);
    worker->serve({1403, 7});
    EXPECT_EQ(requests(), 1u);
    EXPECT_FALSE(stored(1403, 7));
    EXPECT_EQ(notified, 0);
}

TEST_F(CalendarWorkerTest, AFailingMonthIsRetriedOnlyAfterTwoMinutes) {
    // The transfer itself succeeds here and the derivation fails on the null data, yet the same
    // waiting time applies as for an unreachable service.
    answer(R"json({"status_code":401,"data":null})json");
    worker->serve({1403, 8});
    mono += 30s;
    worker->serve({1403, 8});
    EXPECT_EQ(requests(), 1u);
    // Together 30 + 95 = 125 s since the first request, past the 120 s, whereas the call at 30 s
    // was held back.
    mono += 95s;
    worker->serve({1403, 8});
    EXPECT_EQ(requests(), 2u);
    // An answer that gives no month must not leave a cache file behind.
    EXPECT_FALSE(std::filesystem::exists(cache(1403, 8)));
    EXPECT_EQ(notified, 0);
}

} // namespace
} // namespace orlu
