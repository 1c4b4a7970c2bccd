/*
 * Tests percent encoding, the loopback host check and fetch_json without a network: a scripted
 * client hands fetch_json a fixed result and records the URLs asked for, so a test sees both the
 * outcome and whether a request was made.
 */
#include "core/web.h"

#include <gtest/gtest.h>

#include <vector>

namespace orlu {
namespace {

TEST(PercentEncode, KeepsUnreservedBytesAndEscapesTheRestInUpperCase) {
    // Encoding works byte by byte: \xFF is not valid UTF-8 and still becomes %FF, and a percent
    // sign already in the text becomes %25.
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"New York", "New%20York"},
        {"K\xC3\xB6ln", "K%C3%B6ln"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a/b+c%d", "a%2Fb%2Bc%25d"},
        {"\xD8\xAA\xFF?", "%D8%AA%FF%3F"},
    };
    for (const auto& c : cases) EXPECT_EQ(percent_encode(c.text), c.encoded) << c.text;
}

TEST(LoopbackHost, AcceptsOnlyThisMachinesNames) {
    // An IPv4 host needs four plain decimal parts: 127.1 and the octal-looking 0177.0.0.1 are
    // refused, though some resolvers read both as loopback addresses.
    struct Case {
        const char* host;
        bool loopback;
    } cases[] = {
        {"127.0.0.1", true},      {"127.255.10.3", true},      {"localhost", true},  {"LocalHost", true},
        {"[::1]", true},          {"128.0.0.1", false},        {"127.0.0.1.example.com", false},
        {"127.0.0", false},       {"127.0.0.256", false},      {"0177.0.0.1", false}, {"127.1", false},
        {"localhost.", false},    {"evil-localhost", false},   {"::1", false},       {"[::ffff:127.0.0.1]", false},
        {"0.0.0.0", false},       {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_loopback_host(c.host), c.loopback) << c.host;
}

class ScriptedClient final : public WebClient {
public:
    explicit ScriptedClient(Result<std::string> answer) : answer_(std::move(answer)) {}
    Result<std::string> get(std::string_view url) override {
        // Stores a copy of the text, since the view may not outlive the call.
        requested.emplace_back(url);
        return answer_;
    }
    std::vector<std::string> requested;

private:
    Result<std::string> answer_;
};

TEST(FetchJson, ParsesBodiesAndGivesNothingWhenAnythingFails) {
    ScriptedClient json(std::string(R"json({"rate": 1.5, "pair": "USD/EUR"})json"));
    auto value = fetch_json(json, "https://rates.test/latest");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["pair"], "USD/EUR");

    ScriptedClient html(std::string("<html></html>"));
    EXPECT_FALSE(fetch_json(html, "https://rates.test/latest"));

    ScriptedClient failing(Error::text("refused"));
    EXPECT_FALSE(fetch_json(failing, "https://rates.test/latest"));
    EXPECT_EQ(failing.requested.size(), 1u);
}

TEST(FetchJson, TextThatIsNoUrlMakesNoRequest) {
    // The body is valid JSON, so the failures below come from the URL text and not from parsing.
    ScriptedClient client(std::string("{}"));
    for (const char* text : {"", "rates.test/latest", "/latest", "1http://x", "https:"})
        EXPECT_FALSE(fetch_json(client, text)) << text;
    EXPECT_TRUE(client.requested.empty());
}

} // namespace
} // namespace orlu
