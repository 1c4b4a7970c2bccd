/*
 * Checks which values of ORLU_WEB_BASE may stand in for a service's own base, first through
 * loopback_web_base alone and then through service_url with the variable set.
 */
#include "core/web_services.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace orlu {
namespace {

TEST(WebServices, OnlyLoopbackHttpBasesAreAccepted) {
    struct Case {
        const char* value;
        const char* base; // nullptr: refused
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"http://127.9.8.7:1", "http://127.9.8.7:1"},
        {"http://[::1]:5000", "http://[::1]:5000"},
        {"http://example.invalid", nullptr},
        {"http://example.invalid:80", nullptr},
        {"https://127.0.0.1:8080", nullptr},
        {"http://128.0.0.1:8080", nullptr},
        {"http://127.0.0.1", nullptr},
        {"http://127.0.0.1:80/path", nullptr},
        {"http://127.0.0.1:80@evil.example:80", nullptr},
        {"http://127.0.0.256:80", nullptr},
        {"http://localhost:80", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::string> base = loopback_web_base(c.value);
        if (c.base) {
            // ASSERT ends the test here, so an empty optional is never dereferenced below.
            ASSERT_TRUE(base) << c.value;
            EXPECT_EQ(*base, c.base) << c.value;
        } else {
            EXPECT_FALSE(base) << c.value;
        }
    }
}

TEST(WebServices, TheSeamKeepsTheServicePathAndQuery) {
    {
        ScopedEnv env("ORLU_WEB_BASE", "http://127.0.0.1:4567");
        EXPECT_EQ(service_url(LYRICS_BASE, "/api/get?track_name=a%20b"), "http://127.0.0.1:4567/api/get?track_name=a%20b");
    }
    {
        // A refused base leaves the request on the service's own base.
        ScopedEnv env("ORLU_WEB_BASE", "http://example.invalid");
        EXPECT_EQ(service_url(WEATHER_BASE, "/Tehran?format=j1"), std::string(WEATHER_BASE) + "/Tehran?format=j1");
    }
}

} // namespace
} // namespace orlu
