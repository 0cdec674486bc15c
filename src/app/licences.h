#pragma once
// `ferrovex --licenses`: the third-party notices built into the program with the interface.

namespace fx::shell {

// Prints the notices to standard output; returns the program's exit status (1 when the program was
// built without the interface, so without its notices).
int printThirdPartyNotices();

}  // namespace fx::shell
