// The text every message about a failed system call gives as its reason.
#pragma once

#include <string>
#include <system_error>

namespace zomerak {

// The system's description of an errno value ("No space left on device");
// "Unknown error N" for a value the system does not know.
inline std::string SystemReason(int error) { return std::generic_category().message(error); }

}  // namespace zomerak
