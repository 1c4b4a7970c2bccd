#pragma once
// The settings pages' outside facts as Windows gives them, each kept for at most a second:
// the window repaints at the monitor's rate while something moves, and the pages would
// otherwise read the registry, the monitors, the agents' files and the folders at every
// frame.
// UI thread only.
#include <chrono>
#include <cstdint>
#include <optional>

#include "core/clock.h"
#include "settings_window/settings_pages.h"

namespace orlu {

// The plain readers, one per fact (settings_facts_agents_win.cpp and settings_facts_win.cpp).
AgentHooks read_claude_hooks();
AgentHooks read_codex_hooks();
bool read_codex_found();
std::vector<MonitorFact> read_monitors();
std::vector<NotifyAppFact> read_notify_apps();
WeatherFacts read_weather();
bool read_starts_with_windows();
std::optional<std::vector<std::string>> read_ocr_languages();
bool read_notification_access();
std::string read_data_folder();

inline constexpr auto SETTINGS_FACT_LIFETIME = std::chrono::seconds(1);

class CachedSettingsFacts final : public SettingsFacts {
public:
    bool starts_with_windows() override { return starts_.get(read_starts_with_windows, generation_); }
    std::vector<MonitorFact> monitors() override { return monitors_.get(read_monitors, generation_); }
    std::optional<std::vector<std::string>> ocr_languages() override {
        return ocr_.get(read_ocr_languages, generation_);
    }
    AgentHooks claude_hooks() override { return claude_.get(read_claude_hooks, generation_); }
    AgentHooks codex_hooks() override { return codex_.get(read_codex_hooks, generation_); }
    bool codex_found() override { return codex_found_.get(read_codex_found, generation_); }
    bool notification_access_allowed() override { return access_.get(read_notification_access, generation_); }
    std::vector<NotifyAppFact> notify_apps() override { return apps_.get(read_notify_apps, generation_); }
    WeatherFacts weather() override { return weather_.get(read_weather, generation_); }
    std::string data_folder() override { return folder_.get(read_data_folder, generation_); }

    // Forgets every fact, so that the next build reads them again (after a command).
    void forget() { ++generation_; }

private:
    template <typename T> struct Cached {
        std::optional<T> value;
        Instant read_at{};
        uint64_t generation = 0;
        T get(T (*read)(), uint64_t current) {
            Instant now = MonoClock::now();
            if (!value || generation != current || now - read_at >= SETTINGS_FACT_LIFETIME) {
                value = read();
                read_at = now;
                generation = current;
            }
            return *value;
        }
    };
    uint64_t generation_ = 0; // a fact read before the last forget() is read again
    Cached<bool> starts_;
    Cached<std::vector<MonitorFact>> monitors_;
    Cached<std::optional<std::vector<std::string>>> ocr_;
    Cached<AgentHooks> claude_;
    Cached<AgentHooks> codex_;
    Cached<bool> codex_found_;
    Cached<bool> access_;
    Cached<std::vector<NotifyAppFact>> apps_;
    Cached<WeatherFacts> weather_;
    Cached<std::string> folder_;
};

} // namespace orlu
