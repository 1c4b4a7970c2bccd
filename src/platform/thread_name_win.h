#pragma once
// Names the calling thread for debuggers and process viewers (and, under Wine, for the
// Linux thread, which is how per-thread costs are told apart).
namespace orlu {

// At most 15 characters show under Linux.
void name_this_thread(const wchar_t* name);

} // namespace orlu
