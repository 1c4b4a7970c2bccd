#include "platform/web_client_win.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/loopback_server.h"

#include <psapi.h>
#include <winhttp.h>
#include "support/temp_dir.h"

namespace orlu {
namespace {

std::unique_ptr<WebClient> client_with(WebTimeouts timeouts = {}) {
    auto client = make_winhttp_client(timeouts);
    EXPECT_TRUE(client.is_ok()) << client.error().describe();
    return client.is_ok() ? client.release_value() : nullptr;
}

// Everything written to the standard error stream (descriptor 2) while it lives.
class StderrCapture {
public:
    StderrCapture() {
        path_ = dir_.path() / "stderr.txt";
        std::fflush(stderr);
        int fd = _wopen(path_.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
        saved_ = _dup(2);
        _dup2(fd, 2);
        _close(fd);
    }
    ~StderrCapture() { restore(); }
    std::string finish() {
        restore();
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        _dup2(saved_, 2);
        _close(saved_);
        saved_ = -1;
    }
    TempDir dir_;
    std::filesystem::path path_;
    int saved_ = -1;
};

// ORLU_EVENTLOG set (to a file in a folder of the test's own) or unset while it lives.
class EventLogVariable {
public:
    explicit EventLogVariable(bool set) {
        if (set) _wputenv_s(L"ORLU_EVENTLOG", (dir_.path() / "events.log").c_str());
        else _wputenv_s(L"ORLU_EVENTLOG", L"");
    }
    ~EventLogVariable() { _wputenv_s(L"ORLU_EVENTLOG", L""); }

private:
    TempDir dir_;
};

// The most memory the process commits (or keeps in its working set) while it lives, in MB,
// sampled on a thread of its own every millisecond or so.
class MemoryPeak {
public:
    MemoryPeak() : before_(sample()), peak_(before_) {
        sampler_ = std::thread([this] {
            while (!done_) {
                peak_ = std::max(peak_.load(), sample());
                Sleep(1);
            }
        });
    }
    ~MemoryPeak() { finish(); }
    long before() const { return before_; }
    // The peak, the moment of the call included.
    long finish() {
        if (sampler_.joinable()) {
            done_ = true;
            sampler_.join();
        }
        peak_ = std::max(peak_.load(), sample());
        return peak_;
    }
    static long sample() {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                  sizeof counters))
            return 0;
        size_t most = std::max<size_t>(counters.PagefileUsage, counters.WorkingSetSize);
        return static_cast<long>(most / (1024 * 1024));
    }

private:
    long before_;
    std::atomic<long> peak_;
    std::atomic<bool> done_{false};
    std::thread sampler_;
};

TEST(WebClient, GetsTheBodyAsUtf8AndIdentifiesItself) {
    LoopbackServer server([](const std::string&) {
        return http_response(200, "OK", "{\"city\":\"\xD8\xAA\xD9\x87\xD8\xB1\xD8\xA7\xD9\x86\",\"bad\":\"a\xFF" "b\"}",
                             "Content-Type: application/json\r\n");
    });
    auto client = client_with();
    ASSERT_TRUE(client);
    auto body = client->get(server.url("/weather?q=Tehran%20Iran"));
    ASSERT_TRUE(body.is_ok()) << body.error().describe();
    EXPECT_EQ(body.value(), "{\"city\":\"\xD8\xAA\xD9\x87\xD8\xB1\xD8\xA7\xD9\x86\",\"bad\":\"a\xEF\xBF\xBD" "b\"}");
    std::string head = server.last_request();
    EXPECT_EQ(head.rfind("GET /weather?q=Tehran%20Iran HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nUser-Agent: Orlu/0.2.0\r\n"), std::string::npos) << head;

    auto json = fetch_json(*client, server.url("/weather"));
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["city"], "\xD8\xAA\xD9\x87\xD8\xB1\xD8\xA7\xD9\x86");
}

TEST(WebClient, OnlyTwoHundredsSucceedAndRedirectsAreNotFollowed) {
    struct Case {
        int status;
        const char* reason;
        const char* extra;
        bool ok;
    } cases[] = {
        {200, "OK", "", true},
        {204, "No Content", "", true},
        {404, "Not Found", "", false},
        {500, "Internal Server Error", "", false},
        {302, "Found", "Location: /elsewhere\r\n", false},
    };
    for (const auto& c : cases) {
        LoopbackServer server([&](const std::string&) { return http_response(c.status, c.reason, "{}", c.extra); });
        auto client = client_with();
        ASSERT_TRUE(client);
        auto body = client->get(server.url("/status"));
        EXPECT_EQ(body.is_ok(), c.ok) << c.status;
        EXPECT_EQ(server.connections(), 1) << c.status;
        if (body.is_error()) {
            EXPECT_EQ(static_cast<uint32_t>(body.error().code), 0x80190000u + c.status);
            EXPECT_NE(body.error().describe().find(std::to_string(c.status)), std::string::npos)
                << body.error().describe();
        }
    }
}

TEST(WebClient, NonJsonBodyGivesNothingAndLogsNothing) {
    LoopbackServer server([](const std::string&) { return http_response(200, "OK", "<html>not json</html>"); });
    auto client = client_with();
    ASSERT_TRUE(client);
    EventLogVariable log(true);
    StderrCapture capture;
    EXPECT_FALSE(fetch_json(*client, server.url("/page")));
    EXPECT_EQ(capture.finish(), "");
    EXPECT_EQ(server.connections(), 1);
}

TEST(WebClient, RefusedConnectionIsLoggedOnceOnlyWithTheEventLogSet) {
    std::string url = "http://127.0.0.1:" + std::to_string(LoopbackServer::closed_port()) + "/rates";
    auto client = client_with();
    ASSERT_TRUE(client);

    auto body = client->get(url);
    ASSERT_TRUE(body.is_error());
    EXPECT_EQ(static_cast<uint32_t>(body.error().code), 0x80070000u | ERROR_WINHTTP_CANNOT_CONNECT);
    EXPECT_FALSE(body.error().message.empty());

    {
        EventLogVariable log(false);
        StderrCapture capture;
        EXPECT_FALSE(fetch_json(*client, url));
        EXPECT_EQ(capture.finish(), "");
    }
    {
        EventLogVariable log(true);
        StderrCapture capture;
        EXPECT_FALSE(fetch_json(*client, url));
        EXPECT_EQ(capture.finish(), "http " + url + ": " + body.error().describe() + "\n");
    }
}

TEST(WebClient, ServerThatStopsAnsweringEndsAtTheTimeOut) {
    // One server never answers; the other stops halfway through the body.
    LoopbackServer silent([](const std::string&) { return std::nullopt; });
    LoopbackServer stalled(
        [](const std::string&) {
            std::string whole = http_response(200, "OK", "{\"half\": true, \"rest\": \"never sent\"}");
            return whole.substr(0, whole.size() - 12);
        },
        AfterAnswer::Hold);
    for (LoopbackServer* server : {&silent, &stalled}) {
        auto client = client_with(WebTimeouts{500, 1000});
        ASSERT_TRUE(client);
        auto started = std::chrono::steady_clock::now();
        auto body = client->get(server->url("/never"));
        auto waited = std::chrono::steady_clock::now() - started;
        ASSERT_TRUE(body.is_error());
        EXPECT_EQ(static_cast<uint32_t>(body.error().code), 0x80070000u | ERROR_WINHTTP_TIMEOUT)
            << body.error().describe();
        // Far below the default 30 s: the short time-out given to the client ended it.
        EXPECT_LT(waited, std::chrono::seconds(15));
    }
}

// A server whose body goes on for 100 MB, with its length declared and without (the body
// then ends only when the connection does): the request fails once the body is past the
// limit, and the client's memory never grows by more than the limit and some slack.
TEST(WebClient, AnswerPastTheLimitFailsAndMemoryStaysFlat) {
    constexpr uint64_t HUNDRED_MB = 100'000'000;
    for (bool declared : {true, false}) {
        LoopbackServer server(
            [&](const std::string&) {
                std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
                if (declared) head += "Content-Length: " + std::to_string(HUNDRED_MB) + "\r\n";
                return head + "\r\n";
            },
            AfterAnswer::Close, HUNDRED_MB);
        auto client = client_with();
        ASSERT_TRUE(client);
        MemoryPeak memory;
        auto body = client->get(server.url("/endless"));
        long peak = memory.finish();
        EXPECT_TRUE(body.is_error()) << "declared " << declared << ": " << (body.is_ok() ? body->size() : 0)
                                     << " bytes taken";
        if (body.is_error()) {
            EXPECT_NE(body.error().describe().find("4 MiB"), std::string::npos);
        }
        EXPECT_LE(peak, memory.before() + 24) << "declared " << declared << ": MB before " << memory.before();
    }
    // A body of exactly the limit still arrives whole.
    LoopbackServer server(
        [](const std::string&) { return std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"); },
        AfterAnswer::Close, WEB_ANSWER_LIMIT);
    auto client = client_with();
    ASSERT_TRUE(client);
    auto body = client->get(server.url("/full"));
    ASSERT_TRUE(body.is_ok()) << body.error().describe();
    EXPECT_EQ(body->size(), WEB_ANSWER_LIMIT);
}

TEST(WebClient, SendsExtraHeadersAndRefusesOnesWithLineBreaks) {
    LoopbackServer server([](const std::string&) { return http_response(200, "OK", "{}"); });
    auto client = client_with();
    ASSERT_TRUE(client);
    const WebHeader key[] = {{"x-api-key", "k-123"}};
    ASSERT_TRUE(client->get(server.url("/v1/event"), key).is_ok());
    EXPECT_NE(server.last_request().find("\r\nx-api-key: k-123\r\n"), std::string::npos) << server.last_request();

    // A value that would add a header of its own is not sent at all.
    const WebHeader forged[] = {{"x-api-key", "k\r\nx-other: 1"}};
    int before = server.connections();
    EXPECT_TRUE(client->get(server.url("/v1/event"), forged).is_error());
    EXPECT_EQ(server.connections(), before);
}

TEST(WebClient, PlainHttpOffLoopbackIsRefusedWithoutARequest) {
    LoopbackServer server([](const std::string&) { return http_response(200, "OK", "{}"); });
    std::string port = std::to_string(server.port());
    // Each would reach this machine's server if the host check were skipped.
    const std::string urls[] = {
        "http://0.0.0.0:" + port + "/",
        "http://[::ffff:127.0.0.1]:" + port + "/",
        "http://127.0.0.1@0.0.0.0:" + port + "/",
        "ftp://127.0.0.1:" + port + "/",
        "not a url",
    };
    auto client = client_with();
    ASSERT_TRUE(client);
    for (const auto& url : urls) {
        auto body = client->get(url);
        ASSERT_TRUE(body.is_error()) << url;
        EXPECT_FALSE(body.error().describe().empty()) << url;
    }
    EXPECT_EQ(server.connections(), 0);
    // The loopback address itself is fine.
    EXPECT_TRUE(client->get(server.url("/")).is_ok());
}

} // namespace
} // namespace orlu
