#pragma once
// orlu.exe delay-loads every system library but kernel32 and the C runtime
// (cmake/delay-imports.cmake): an import's first call loads its library and looks the
// function up. Any thread.
//
// Failures: when a library or one of its functions cannot be had, the delay-load helper
// raises 0xC06D007E ("module not found") or 0xC06D007F ("procedure not found"), and neither
// the exception nor Wine's debugger names the library. report_delay_load_failures makes the
// helper write one line that names both to standard error (and to the event log when it is
// on) just before it raises; the exception itself is left as it was.
//
// Binding: the island resolves all of its imports before its message loop starts
// (bind_delay_imports), so that nothing it does later, least of all its teardown and the
// process's exit, has a library loaded or a function looked up: a load while the process
// ends can fail, and the helper's exception then stops the exit. It also spares the calls
// whose import address the compiler keeps in a register the helper's round trip (GCC loads
// an import's address once per function, so a loop calls the first, unbound value).
#include <cstddef>
#include <span>

struct ImgDelayDescr;

namespace orlu {

void report_delay_load_failures();

// The descriptors of orlu.exe's delay-loaded libraries, written by cmake/delay-imports.cmake.
extern const ImgDelayDescr* const DELAY_IMPORTS[];
extern const size_t DELAY_IMPORT_COUNT;

// Loads each library that has an import left to bind and writes every function it finds
// into its import slot. What cannot be had (a library that will not load, a function it
// lacks) stays as it was, to fail on its call with its report. Returns how many stayed.
size_t bind_delay_imports(std::span<const ImgDelayDescr* const> descriptors);

// From now on, each import the helper still resolves is an event-log line "delay-load
// LIBRARY!FUNCTION" (nothing when the event log is off): after bind_delay_imports there
// should be none.
void log_delay_loads();

} // namespace orlu
