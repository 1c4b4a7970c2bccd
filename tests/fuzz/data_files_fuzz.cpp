// The tools' data files as a crash or another program may have left them: JSON lines,
// key=value lines, and the day's water and focus records read from the data folder.
#include "fuzz/fuzz_support.h"
#include "tools/data_files.h"
#include "tools/day_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orlu;
    fuzz::data_folder();
    std::string_view text = fuzz::text_of(data, size);
    LineCursor lines(text);
    while (auto value = next_json_line(lines)) (void)dump_compact(*value);
    (void)find_key_value(text, "date");
    (void)parse_day_count(text);

    for (const char* name : {"water.txt", "focus.txt"}) fuzz::require(write_data_file(name, text));
    FocusTimer focus = load_focus_day("2026-03-21");
    WaterDay water = load_water_day("2026-03-21", Instant{});
    // What is written back reads back the same.
    fuzz::require(write_data_file("focus.txt", focus_file_text(focus)));
    fuzz::require(write_data_file("water.txt", water_file_text(water)));
    fuzz::require(load_focus_day("2026-03-21").rounds_done == focus.rounds_done);
    fuzz::require(load_water_day("2026-03-21", Instant{}).ml == water.ml);
    (void)read_data_file("water.txt");
    (void)load_json_lines("water.txt");
    return 0;
}
