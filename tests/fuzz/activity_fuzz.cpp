// activity.txt as a crash, a full disk or another program may have left it. The input is
// the damaged log and, after a "--" line, a record's texts (one a line: date, time,
// project, prompt). Whatever the damage: every text read is valid UTF-8, the log written
// back reads back the same, a turn appended is read back after every record that was there,
// and the figures hold together.
#include "agents/activity_log.h"
#include "core/files.h"
#include "core/text.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace orlu;

std::string log_text(const std::vector<ActivityRecord>& records) {
    std::string text;
    for (const auto& record : records) text += dump_compact(activity_record_json(record)) + "\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto pieces = fuzz::parts(fuzz::text_of(data, size), 2);
    auto path = fuzz::data_folder() / "Orlu" / "activity.txt";
    fuzz::require(write_file_atomic(path, pieces[0]));

    std::vector<ActivityRecord> records = read_activity(path);
    for (const auto& record : records)
        fuzz::require(is_valid_utf8(record.date) && is_valid_utf8(record.time) && is_valid_utf8(record.project) &&
                      is_valid_utf8(record.prompt));
    fuzz::require(parse_activity_text(log_text(records)) == records);

    // The figures (the island's and the settings window's, which read the log the same way).
    for (std::string_view today : {"2026-03-21", "1970-01-01"}) {
        ActivityStats stats = activity_day_streak(records, today);
        fuzz::require(stats.today <= stats.done && stats.done <= records.size());
    }

    // A turn appended to the damaged log: every record read before is still there, then it.
    std::vector<std::string> fields;
    for (std::string_view rest = pieces[1]; fields.size() < 4;) {
        size_t feed = rest.find('\n');
        fields.push_back(sanitize_utf8(rest.substr(0, feed)));
        if (feed == std::string_view::npos) break;
        rest.remove_prefix(feed + 1);
    }
    fields.resize(4);
    ActivityRecord turn{fields[0], fields[1], fields[2], fields[3], 42, 2, 3, AgentKind::Codex, size % 2 == 0};
    append_activity(path, turn);
    std::vector<ActivityRecord> after = read_activity(path);
    fuzz::require(!after.empty() && after.back() == turn);
    if (records.size() < ACTIVITY_REWRITE_AT) {
        fuzz::require(after.size() == records.size() + 1);
        fuzz::require(std::equal(records.begin(), records.end(), after.begin()));
    } else {
        fuzz::require(after.size() == ACTIVITY_KEEP);
        fuzz::require(std::equal(after.begin(), after.end() - 1, records.end() - (ACTIVITY_KEEP - 1)));
    }
    return 0;
}
