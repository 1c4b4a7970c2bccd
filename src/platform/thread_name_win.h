#pragma once
// Names the calling thread for debuggers and process viewers (and, under Wine, for the
// Linux thread, which is how per-thread costs are told apart).
namespace orlu {

// At most 15 characters show under Linux. Never for the main thread: under Wine its name
// is the process's own, which scripts look the program up by.
void name_this_thread(const wchar_t* name);

} // namespace orlu
