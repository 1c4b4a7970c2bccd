/*
 * Runs the rates and translation lookups with no network by installing a client factory whose
 * clients all talk to one static fake service. A test sets the answer, holds requests if it needs
 * to look at the middle of a lookup, and then starts one through a request function or calls the
 * fetch function directly. Started lookups run on their own thread and report through
 * `context.notify`, so a test waits for the notification count before it reads the shared
 * `AskWebState`. What the user would see is then checked by passing that state to
 * `compute_ask_answer`.
 */
#include "tools/quick_web.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>

#include "core/files.h"
#include "core/web.h"
#include "support/temp_dir.h"
#include "tools/quick.h"

namespace orlu {
namespace {

using namespace std::chrono_literals;

// The one fake service every client of a test talks to: it records each URL, answers
// through `respond`, and holds requests while `held` is set.
struct FakeService {
    // Guards `respond`, `requests` and `held`, which the test thread and the lookup threads both
    // touch.
    std::mutex lock;
    // Serves two waits: a test waiting for `requests` to grow and a client waiting for `held` to
    // drop. That is why signals go to all waiters.
    std::condition_variable changed;
    std::function<Result<std::string>(const std::string&)> respond;
    std::vector<std::string> requests;
    bool held = false;
    // Makes the factory return null. Tests set it right before calling a fetch function directly,
    // to reach the path where no client exists.
    bool no_client = false;
};

// The factory is a plain function with no captures, so it and its clients reach the service
// through this static. It outlives each test, so the fixture's destructor has to reset it.
FakeService& service() {
    static FakeService instance;
    return instance;
}

class FakeClient final : public WebClient {
  public:
    // The request is recorded before the wait, so `wait_for_request` can return while the answer
    // is still held back. Waiting gives up the lock, which lets the test call `release`. `respond`
    // runs with the lock held and must not take it again.
    Result<std::string> get(std::string_view url) override {
        FakeService& s = service();
        std::unique_lock guard(s.lock);
        s.requests.emplace_back(url);
        s.changed.notify_all();
        s.changed.wait(guard, [&] { return !s.held; });
        return s.respond ? s.respond(std::string(url)) : Result<std::string>(Error::text("no answer"));
    }
};

std::unique_ptr<WebClient> make_fake_client() {
    if (service().no_client) return nullptr;
    return std::make_unique<FakeClient>();
}

constexpr int64_t NOW = 1797206400; // 2026-12-14T00:00:00Z
// `note` is not a number and has to be missing from the parsed map, while the whole numbers have
// to arrive as doubles beside 0.92.
constexpr std::string_view RATES_ANSWER =
    R"json({"result":"success","base_code":"USD","rates":{"USD":1,"EUR":0.92,"JPY":156,"note":"x","IRR":42000}})json";

// Replaces the process-wide clock and client factory for the length of one test and puts both back
// in the destructor.
class AskLookups : public ::testing::Test {
  protected:
    TempDir folder;
    FakeClock clock;
    std::shared_ptr<AskWebState> web = std::make_shared<AskWebState>();
    // Guards `notifications`, which the callback raises on a lookup thread while the test thread
    // waits for it.
    std::mutex notify_lock;
    std::condition_variable notified;
    int notifications = 0;
    AskLookupContext context;

    AskLookups() {
        clock.unix = NOW;
        set_clock(&clock);
        set_web_client_factory(make_fake_client);
        context.data_folder = folder.path();
        // Nothing connects to these bases: the fake client only records the URL, so they matter
        // just as prefixes in the expected requests.
        context.rates_base = "http://127.0.0.1:9/rates";
        context.translation_base = "http://127.0.0.1:9/mymemory";
        context.notify = [this] {
            std::lock_guard guard(notify_lock);
            ++notifications;
            notified.notify_all();
        };
    }
    ~AskLookups() override {
        // Frees a lookup still blocked in `get` when a failed assertion ended the test early. It
        // takes the service lock itself, so it has to come before the guard below, as the mutex is
        // not recursive.
        release();
        set_web_client_factory(nullptr);
        set_clock(nullptr);
        std::lock_guard guard(service().lock);
        service().respond = nullptr;
        service().requests.clear();
        service().no_client = false;
    }

    void answer_with(std::string body) {
        std::lock_guard guard(service().lock);
        // The body is captured by value because the function stays in the service after this call
        // returns. The same body answers each request until it is replaced.
        service().respond = [body](const std::string&) { return Result<std::string>(body); };
    }
    void fail_requests() {
        std::lock_guard guard(service().lock);
        service().respond = [](const std::string&) { return Result<std::string>(Error::text("timed out")); };
    }
    // Call this before starting a lookup; otherwise its request may pass through before the flag
    // is set.
    void hold() {
        std::lock_guard guard(service().lock);
        service().held = true;
    }
    void release() {
        std::lock_guard guard(service().lock);
        service().held = false;
        service().changed.notify_all();
    }
    // `count` is the total since the test began, not the number still to come. An ASSERT in a
    // helper leaves only the helper, so after a timeout the test is marked failed but its next
    // lines still run.
    void wait_for_request(size_t count) {
        std::unique_lock guard(service().lock);
        ASSERT_TRUE(
            service().changed.wait_for(guard, 10s, [&] { return service().requests.size() >= count; }));
    }
    // Returns a copy made under the lock, so a test can compare it without racing a client.
    std::vector<std::string> requests() {
        std::lock_guard guard(service().lock);
        return service().requests;
    }
    // A lookup thread ends by notifying; the guard only keeps a broken build from hanging.
    void wait_for_notifications(int count) {
        std::unique_lock guard(notify_lock);
        ASSERT_TRUE(notified.wait_for(guard, 10s, [&] { return notifications >= count; }));
    }
    void write_cache(std::string_view text) {
        ASSERT_TRUE(write_file_atomic(folder.path() / "rates.json", text));
    }
    // The date passed in is the day of `NOW`, so the text of an answer does not depend on when the
    // test runs.
    AskReply ask(std::string_view text) {
        return compute_ask_answer(text, {UiLanguage::English, true, true}, {2026, 12, 14}, *web);
    }
};

TEST_F(AskLookups, RatesAreFetchedCachedAndReusedByTheNextRun) {
    answer_with(std::string(RATES_ANSWER));
    EXPECT_TRUE(ask("100 usd to eur").answer.is<AskAnswer::NeedRates>());
    ASSERT_TRUE(request_rates_refresh(web, context));
    wait_for_notifications(1);
    EXPECT_EQ(requests(), (std::vector<std::string>{"http://127.0.0.1:9/rates/v6/latest/USD"}));
    {
        // The block frees the state's lock before `ask` reads the same state below.
        std::lock_guard guard(web->lock);
        ASSERT_TRUE(web->rates);
        EXPECT_EQ(*web->rates, (RatesMap{{"EUR", 0.92}, {"IRR", 42000}, {"JPY", 156}, {"USD", 1}}));
        EXPECT_EQ(web->rates_time, NOW);
        EXPECT_FALSE(web->rates_in_flight);
        EXPECT_FALSE(web->rates_failed_at);
    }
    // 100 USD divided by the USD rate 1 and multiplied by the EUR rate 0.92 gives 92.00.
    EXPECT_EQ(ask("100 usd to eur").answer.get_if<AskAnswer::Answer>()->title, "92.00 EUR");

    // Parsing and dumping again compares the content without depending on the file's spacing.
    // Whole rates come back as 1.0 or 156.0 because they were stored as doubles.
    auto file = parse_json(read_text_file(folder.path() / "rates.json").value_or(""));
    ASSERT_TRUE(file);
    EXPECT_EQ(dump_compact(*file),
              R"json({"t":1797206400,"r":{"EUR":0.92,"IRR":42000.0,"JPY":156.0,"USD":1.0}})json");

    // The next run, eleven hours later, takes the cache and asks the service nothing.
    auto next_run = std::make_shared<AskWebState>();
    clock.unix = NOW + 11 * 3600;
    ASSERT_TRUE(request_rates_refresh(next_run, context));
    wait_for_notifications(2);
    EXPECT_EQ(requests().size(), 1u);
    std::lock_guard guard(next_run->lock);
    ASSERT_TRUE(next_run->rates);
    EXPECT_EQ(next_run->rates->at("JPY"), 156);
    // The time is the one stored in the cache, not the moment it was loaded, so rereading the file
    // does not make old rates look new.
    EXPECT_EQ(next_run->rates_time, NOW);
    EXPECT_FALSE(next_run->rates_in_flight);
}

TEST_F(AskLookups, StaleCacheShowsWhileFetchingAndStaysWhenTheFetchFails) {
    // 1797206400 - 1797159600 is 46800 seconds, or 13 hours. That is old enough to fetch again,
    // where 11 hours in the test above was not.
    write_cache(R"json({"t":1797159600,"r":{"USD":1,"EUR":0.5}})json"); // 13 hours before NOW
    fail_requests();
    // Without the hold the fetch could fail before the checks below look at the state in between.
    hold();
    ASSERT_TRUE(request_rates_refresh(web, context));
    // The cached rates have to be in the state before the request goes out, so once the request is
    // recorded `ask` can already use them.
    wait_for_request(1);
    EXPECT_FALSE(request_rates_refresh(web, context)); // one rates thread at a time
    // The subtitle dates the rates by their fetch time: 13 hours before midnight on the 14th is
    // 11:00 on the 13th.
    EXPECT_EQ(ask("10 usd to eur").answer.get_if<AskAnswer::Answer>()->subtitle,
              "1 USD = 0.5 EUR \u00B7 rates of 2026-12-13");
    release();
    wait_for_notifications(1);
    {
        std::lock_guard guard(web->lock);
        EXPECT_TRUE(web->rates_failed_at);
        EXPECT_FALSE(web->rates_in_flight);
        EXPECT_EQ(web->rates_time, 1797159600);
    }
    EXPECT_EQ(ask("10 usd to eur").answer.get_if<AskAnswer::Answer>()->title, "5.00 EUR");
    // A failed fetch is not overwritten into the cache.
    EXPECT_EQ(read_text_file(folder.path() / "rates.json"),
              R"json({"t":1797159600,"r":{"USD":1,"EUR":0.5}})json");
}

// Moves `rates_failed_at` by hand instead of waiting. A failure 30 seconds old still blocks, one 5
// seconds ahead blocks too, and one 61 seconds old lets the request through. Refused calls start
// no thread, so the next notification is the second.
TEST_F(AskLookups, AFailureIsRetriedOnlyAfterAMinute) {
    fail_requests();
    ASSERT_TRUE(request_rates_refresh(web, context));
    wait_for_notifications(1);
    EXPECT_TRUE(ask("100 usd to eur").answer.is<AskAnswer::NeedRates>());
    {
        std::lock_guard guard(web->lock);
        web->rates_failed_at = MonoClock::now() - 30s;
    }
    EXPECT_FALSE(request_rates_refresh(web, context));
    {
        std::lock_guard guard(web->lock);
        web->rates_failed_at = MonoClock::now() + 5s; // a clock that reads earlier than the failure
    }
    EXPECT_FALSE(request_rates_refresh(web, context));
    answer_with(std::string(RATES_ANSWER));
    {
        std::lock_guard guard(web->lock);
        web->rates_failed_at = MonoClock::now() - 61s;
    }
    ASSERT_TRUE(request_rates_refresh(web, context));
    wait_for_notifications(2);
    EXPECT_EQ(requests().size(), 2u);
    std::lock_guard guard(web->lock);
    EXPECT_FALSE(web->rates_failed_at);
    EXPECT_TRUE(web->rates);
}

TEST_F(AskLookups, AnswersWithoutUsableRatesAreFailures) {
    // Valid JSON is not enough: the result has to be "success" and the rates have to be an object
    // with a numeric USD, the base the other rates are measured against.
    const char* answers[] = {
        R"json({"result":"error","rates":{"USD":1}})json",
        R"json({"result":"success","rates":{"EUR":0.9}})json",
        R"json({"result":"success","rates":{"USD":"1"}})json",
        R"json({"result":"success","rates":[1,2]})json",
        R"json({"rates":{"USD":1}})json",
        R"json(["success"])json",
        "<html>busy</html>",
    };
    for (const char* body : answers) {
        auto state = std::make_shared<AskWebState>();
        // Set by hand because `fetch_rates` is called directly here, without
        // `request_rates_refresh`. The check below shows that a failure clears it, without which
        // no later refresh could start.
        state->rates_in_flight = true;
        answer_with(body);
        fetch_rates(state, context);
        EXPECT_TRUE(state->rates_failed_at) << body;
        EXPECT_FALSE(state->rates) << body;
        EXPECT_FALSE(state->rates_in_flight) << body;
        // A bad answer must leave no cache, or the next round would start from it instead of from
        // an empty folder.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "rates.json")) << body;
    }
    // Having no client counts as a failure like a bad answer, so the retry delay applies to it
    // too.
    service().no_client = true;
    auto state = std::make_shared<AskWebState>();
    fetch_rates(state, context);
    EXPECT_TRUE(state->rates_failed_at);
}

TEST_F(AskLookups, UnusableCachesAreIgnored) {
    answer_with(std::string(RATES_ANSWER));
    const char* caches[] = {
        R"json({"t":1.7e9,"r":{"USD":1}})json", // a fraction is no fetch time
        R"json({"t":"1797206400","r":{"USD":1}})json",
        R"json({"t":1797206400})json",
        R"json({"t":1797206400,"r":{}})json",
        R"json({"t":1797206400,"r":{"USD":"one"}})json",
        R"json({"t":18446744073709551615,"r":{"USD":1}})json",
        "{\"t\":1797206400,",
    };
    size_t expected_requests = 0;
    for (const char* cache : caches) {
        // Written anew each round, because the successful fetch of the round before has replaced
        // the file with a good cache.
        write_cache(cache);
        auto state = std::make_shared<AskWebState>();
        fetch_rates(state, context);
        // Each unusable cache costs exactly one request, so the total grows by one per round.
        EXPECT_EQ(requests().size(), ++expected_requests) << cache;
        ASSERT_TRUE(state->rates) << cache;
        EXPECT_EQ(state->rates->at("EUR"), 0.92) << cache;
    }
    // A time stamp in the future counts as fresh.
    write_cache(R"json({"t":1897206400,"r":{"USD":1,"EUR":2}})json");
    // The stamp is 100000000 seconds after `NOW`, so its age is negative. EUR at 2 instead of 0.92
    // proves the rates came from the file.
    auto state = std::make_shared<AskWebState>();
    fetch_rates(state, context);
    EXPECT_EQ(requests().size(), expected_requests);
    EXPECT_EQ(state->rates->at("EUR"), 2);
}

TEST_F(AskLookups, TranslationArrivesForItsOwnTextOnly) {
    answer_with(R"json({"responseData":{"translatedText":"سلام دنیا"},"responseStatus":200})json");
    auto pending = ask("tr hello world").answer;
    ASSERT_TRUE(pending.is<AskAnswer::Translate>());
    // Refers into `pending`, which has to stay alive while the text is used.
    const auto& translate = *pending.get_if<AskAnswer::Translate>();
    ASSERT_TRUE(request_translation(web, translate.text, translate.to_persian, context));
    wait_for_notifications(1);
    // The space becomes %20 and the bar between the two languages %7C.
    EXPECT_EQ(requests(),
              (std::vector<std::string>{"http://127.0.0.1:9/mymemory/get?q=hello%20world&langpair=en%7Cfa"}));
    EXPECT_EQ(ask("tr hello world").answer,
              (AskAnswer{AskAnswer::Answer{"سلام دنیا", "hello world", "سلام دنیا", AskKind::Translation}}));
    // The stored result belongs to "hello world", so the shorter text still asks for a translation
    // of its own.
    EXPECT_TRUE(ask("tr hello").answer.is<AskAnswer::Translate>());
    // Already translated: Enter starts nothing more.
    EXPECT_FALSE(request_translation(web, "hello world", true, context));
    // Each of the four letters is two UTF-8 bytes and so two escapes. Passing false swaps the pair
    // to fa and en.
    EXPECT_EQ(translation_url("https://x", "سلام", false),
              "https://x/get?q=%D8%B3%D9%84%D8%A7%D9%85&langpair=fa%7Cen");
}

TEST_F(AskLookups, TranslationResultsAndErrors) {
    struct Case {
        std::optional<std::string> body; // none: the request fails
        std::variant<std::string, TranslationError> result;
    };
    // The status counts as good as the integer 200 or the string "200", but not as 200.0. JSON
    // without a usable text is `Failed`, while a body that is no JSON at all is `Offline`, the
    // same as a request that failed. Blanks around a text are kept.
    const Case cases[] = {
        {R"json({"responseData":{"translatedText":"سلام"},"responseStatus":"200"})json", std::string("سلام")},
        {R"json({"responseData":{"translatedText":" hi "},"responseStatus":200})json", std::string(" hi ")},
        {R"json({"responseData":{"translatedText":"x"},"responseStatus":"403"})json",
         TranslationError::Failed},
        {R"json({"responseData":{"translatedText":"x"},"responseStatus":200.0})json",
         TranslationError::Failed},
        {R"json({"responseData":{"translatedText":""},"responseStatus":200})json", TranslationError::Failed},
        {R"json({"responseData":{"translatedText":5},"responseStatus":200})json", TranslationError::Failed},
        {R"json({"responseStatus":200})json", TranslationError::Failed},
        {"not json", TranslationError::Offline},
        {std::nullopt, TranslationError::Offline},
    };
    for (const auto& c : cases) {
        if (c.body)
            answer_with(*c.body);
        else
            fail_requests();
        auto state = std::make_shared<AskWebState>();
        state->translation_in_flight = true;
        fetch_translation("hello", true, state, context);
        ASSERT_TRUE(state->translation);
        // The source text is stored with errors too, which ties the error to the text that was
        // asked for.
        EXPECT_EQ(state->translation->text, "hello");
        EXPECT_EQ(state->translation->result, c.result) << c.body.value_or("(failed request)");
        EXPECT_FALSE(state->translation_in_flight);
    }
    service().no_client = true;
    auto state = std::make_shared<AskWebState>();
    fetch_translation("hello", true, state, context);
    EXPECT_EQ(state->translation->result,
              (std::variant<std::string, TranslationError>(TranslationError::Offline)));
}

TEST_F(AskLookups, OneTranslationAtATimeAndRetriedAfterAnError) {
    fail_requests();
    hold();
    ASSERT_TRUE(request_translation(web, "hello", true, context));
    wait_for_request(1);
    EXPECT_FALSE(request_translation(web, "hello", true, context)); // Enter pressed twice quickly
    // A different text is turned away as well and is not queued: the request count at the end is
    // 2.
    EXPECT_FALSE(request_translation(web, "other", true, context));
    release();
    wait_for_notifications(1);
    EXPECT_EQ(ask("tr hello").note, "No connection");
    answer_with(R"json({"responseData":{"translatedText":"سلام"},"responseStatus":200})json");
    ASSERT_TRUE(request_translation(web, "hello", true, context)); // an error result is tried again
    wait_for_notifications(2);
    EXPECT_EQ(requests().size(), 2u);
    EXPECT_EQ(ask("tr hello").answer.get_if<AskAnswer::Answer>()->title, "سلام");
}

// Keys keep their case, negative numbers pass, and 2^64 - 1 is converted to a double instead of
// being dropped. Strings and nulls are left out.
TEST(AskLookupHelpers, RatesMapTakesNumbersAsNamed) {
    auto json =
        parse_json(R"json({"USD":1,"eur":0.5,"BIG":18446744073709551615,"NEG":-2,"S":"3","N":null})json");
    ASSERT_TRUE(json);
    EXPECT_EQ(rates_map_from_json(*json),
              (RatesMap{{"BIG", 18446744073709551615.0}, {"NEG", -2}, {"USD", 1}, {"eur", 0.5}}));
    // JSON that is not an object gives an empty map and no error.
    EXPECT_TRUE(rates_map_from_json(Json::array()).empty());
    EXPECT_EQ(rates_url(EXCHANGE_RATES_BASE), "https://open.er-api.com/v6/latest/USD");
    EXPECT_EQ(rates_cache_path("data"), std::filesystem::path("data") / "rates.json");
}

} // namespace
} // namespace orlu
