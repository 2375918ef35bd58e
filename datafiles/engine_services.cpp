/*
 * Gives the local time as calendar numbers, from tm's years since 1900 and zero-based months.
 */
#include "datafiles/engine_services.h"

#include <ctime>

namespace zomerak {

LocalTime SystemClock::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

}  // namespace zomerak
