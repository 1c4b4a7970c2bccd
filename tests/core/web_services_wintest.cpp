// The loopback seam through the program's own web client: requests reach a server on
// 127.0.0.1 with each service's own path and query, and a base off this machine is refused.
#include "core/web_services.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "core/files.h"
#include "platform/loopback_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_program_win.h"
#include "tools/quick_web.h"

namespace orlu {
namespace {

using namespace std::chrono_literals;

struct Recorder {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::string> request_lines;

    LoopbackServer::Responder responder() {
        return [this](const std::string& head) -> std::optional<std::string> {
            {
                std::lock_guard guard(lock);
                request_lines.push_back(head.substr(0, head.find("\r\n")));
            }
            arrived.notify_all();
            return http_response(200, "OK", R"({"result":"success","rates":{"USD":1,"EUR":0.5}})");
        };
    }
    std::vector<std::string> wait_for(size_t count) {
        std::unique_lock guard(lock);
        arrived.wait_for(guard, 20s, [&] { return request_lines.size() >= count; });
        return request_lines;
    }
};

TEST(WebSeam, ServiceRequestsArriveAtTheLoopbackBaseWithTheirPathAndQuery) {
    Recorder recorder;
    LoopbackServer server(recorder.responder());
    ScopedEnv base("ORLU_WEB_BASE", server.url(""));
    TempDir folder;
    auto web = std::make_shared<AskWebState>();
    AskLookupContext context; // the services' real bases, as the program has them
    context.data_folder = folder.path();

    ASSERT_TRUE(request_rates_refresh(web, context));
    ASSERT_TRUE(request_translation(web, "good morning", true, context));
    std::vector<std::string> lines = recorder.wait_for(2);
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "GET /get?q=good%20morning&langpair=en%7Cfa HTTP/1.1");
    EXPECT_EQ(lines[1], "GET /v6/latest/USD HTTP/1.1");
}

TEST(WebSeam, ABaseOffThisMachineIsRefusedAndTheEventLogSaysWhy) {
    Recorder recorder;
    LoopbackServer server(recorder.responder());
    TempDir folder;
    std::filesystem::path log = folder.path() / "events.log";
    // Another process, so that its event log starts with these settings.
    ScopedEnv events("ORLU_EVENTLOG", path_to_utf8(log));
    {
        ScopedEnv base("ORLU_WEB_BASE", "http://example.invalid");
        TestProgram probe(L"web_seam_probe", L"rates");
        ASSERT_TRUE(probe.started());
        EXPECT_EQ(probe.read_until(), "url=https://open.er-api.com/v6/latest/USD\n");
        EXPECT_EQ(probe.exit_code(), 0u);
    }
    std::string logged = read_text_file(log).value_or("");
    EXPECT_NE(logged.find("web base ignored: ORLU_WEB_BASE \"http://example.invalid\" is not http://127.x.y.z:PORT"),
              std::string::npos)
        << logged;
    // The same program with the loopback base fetches through the seam.
    {
        ScopedEnv base("ORLU_WEB_BASE", server.url("/"));
        TestProgram probe(L"web_seam_probe", L"rates");
        std::string out = probe.read_until();
        EXPECT_NE(out.find("json={\"result\":\"success\""), std::string::npos) << out;
    }
    EXPECT_EQ(recorder.wait_for(1), std::vector<std::string>{"GET /v6/latest/USD HTTP/1.1"});
}

} // namespace
} // namespace orlu
