// The Ask lookups over the real WinHTTP client, against a server on 127.0.0.1.
#include "tools/quick_web.h"

#include <gtest/gtest.h>

#include <condition_variable>

#include "core/files.h"
#include "platform/loopback_server.h"
#include "support/temp_dir.h"
#include "tools/quick.h"

namespace orlu {
namespace {

using namespace std::chrono_literals;

// Installs no client factory and no clock, so lookups use the program's own client and the real
// time. The cache still goes to a temporary folder.
class AskLookupsOverHttp : public ::testing::Test {
protected:
    TempDir folder;
    std::shared_ptr<AskWebState> web = std::make_shared<AskWebState>();
    std::mutex lock;
    std::condition_variable notified;
    int notifications = 0;

    // Both services share one server and are told apart by path alone. The callback captures the
    // fixture, so a test must wait for its notification before it ends.
    AskLookupContext context_for(const LoopbackServer& server) {
        AskLookupContext context;
        context.data_folder = folder.path();
        context.rates_base = server.url("");
        context.translation_base = server.url("");
        context.notify = [this] {
            std::lock_guard guard(lock);
            ++notifications;
            notified.notify_all();
        };
        return context;
    }
    // The 20 seconds are only an upper limit; the wait ends as soon as the count is reached.
    void wait_for_notifications(int count) {
        std::unique_lock guard(lock);
        ASSERT_TRUE(notified.wait_for(guard, 20s, [&] { return notifications >= count; }));
    }
    AskReply ask(std::string_view text) {
        return compute_ask_answer(text, {UiLanguage::English, true, true}, {2026, 12, 14}, *web);
    }
};

TEST_F(AskLookupsOverHttp, RatesAreFetchedAndCachedInRatesJson) {
    LoopbackServer server([](const std::string& head) -> std::optional<std::string> {
        // The space after USD marks the end of the request target, so a longer path or an added
        // query gets the 404 and fails the test.
        if (head.rfind("GET /v6/latest/USD ", 0) != 0) return http_response(404, "Not Found", "");
        return http_response(200, "OK", R"({"result":"success","rates":{"USD":1,"EUR":0.5}})");
    });
    ASSERT_TRUE(request_rates_refresh(web, context_for(server)));
    wait_for_notifications(1);
    AskReply reply = ask("10 usd to eur");
    ASSERT_TRUE(reply.answer.is<AskAnswer::Answer>());
    EXPECT_EQ(reply.answer.get_if<AskAnswer::Answer>()->title, "5.00 EUR");
    auto cache = parse_json(read_text_file(folder.path() / "rates.json").value_or(""));
    ASSERT_TRUE(cache);
    // Confirms that the rate shown above also reached the file, under `r`.
    EXPECT_EQ((*cache)["r"]["EUR"], 0.5);
}

TEST_F(AskLookupsOverHttp, AFailedRatesRequestIsRecorded) {
    // The folder holds no cache, so after the 503 there is nothing to fall back on and `rates` has
    // to stay empty.
    LoopbackServer server([](const std::string&) { return http_response(503, "Unavailable", "busy"); });
    ASSERT_TRUE(request_rates_refresh(web, context_for(server)));
    wait_for_notifications(1);
    std::lock_guard guard(web->lock);
    EXPECT_FALSE(web->rates);
    EXPECT_TRUE(web->rates_failed_at);
    EXPECT_FALSE(web->rates_in_flight);
}

TEST_F(AskLookupsOverHttp, TranslationArrivesThroughTheService) {
    LoopbackServer server([](const std::string& head) -> std::optional<std::string> {
        // Matches the escaped form, so the test fails if the client decodes %20 or %7C, or escapes
        // them a second time, on the way out.
        if (head.rfind("GET /get?q=good%20night&langpair=en%7Cfa ", 0) != 0) return http_response(404, "Not Found", "");
        return http_response(200, "OK", R"({"responseData":{"translatedText":"شب بخیر"},"responseStatus":200})");
    });
    ASSERT_TRUE(request_translation(web, "good night", true, context_for(server)));
    wait_for_notifications(1);
    AskReply reply = ask("tr good night");
    const auto* answer = reply.answer.get_if<AskAnswer::Answer>();
    // `get_if` gives null for another kind of answer, so this has to stop the test before the
    // title is read.
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->title, "شب بخیر");
}

} // namespace
} // namespace orlu
