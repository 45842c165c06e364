// The rows that bench/run gathers into one table at the end of `make bench`: a figure, the floor it is
// measured against in the same run, and the ratio of the two.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace bench {

inline std::string Figure(double value, const std::string& unit, int decimals = 1) {
  if (!std::isfinite(value)) return "n/a";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return unit.empty() ? text : std::string(text) + " " + unit;
}

// Prints one row on a line of its own, "@row|measure|figure|floor|floor's figure|ratio", which bench/run
// takes out of the output. The ratio is figure over floor; "n/a" when the floor measured nothing.
inline void TableRow(const std::string& measure, double value, const std::string& floor, double floorValue,
                     const std::string& unit, int decimals = 1) {
  const bool comparable = std::isfinite(value) && std::isfinite(floorValue) && floorValue > 0;
  std::printf("@row|%s|%s|%s|%s|%s\n", measure.c_str(), Figure(value, unit, decimals).c_str(), floor.c_str(),
              Figure(floorValue, unit, decimals).c_str(),
              comparable ? Figure(value / floorValue, "", 2).c_str() : "n/a");
  std::fflush(stdout);
}

}  // namespace bench
