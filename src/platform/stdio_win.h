#pragma once

namespace orlu {

// Standard input, output and error in binary mode: exact bytes in and out, no CR added,
// no 0x1A end of input. Called first by every child mode.
void set_binary_stdio();

} // namespace orlu
