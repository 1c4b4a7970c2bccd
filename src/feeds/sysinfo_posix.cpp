// The native build has no system to sample: the record keeps its values.
#include "feeds/sysinfo.h"

namespace orlu {

void sample_system_stats(SystemStats&) {}
void sample_system_stats(SystemStats&, StatsWanted) {}
bool locale_uses_24_hour_clock() { return true; }

} // namespace orlu
