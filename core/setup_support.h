// What the projections' prepare routines share with preparation itself.
// Core-internal.
#pragma once

#include "core/message_service.h"
#include "core/prepared_system.h"
#include "core/projection_kernels.h"

namespace zomerak {

// Shows an impossible definition's fatal text (core/map_system_setup.h),
// asks messages to end the program, and throws ProgramEnded.
[[noreturn]] void FatalDefinition(MessageService& messages, const char* text);

// Gauss's conformal sphere about the origin latitude of v, with q0, the
// origin's isometric latitude.
GaussSphere MakeGaussSphere(const SpheroidConstants& s, const SetupValues& v, double& q0);

}  // namespace zomerak
