#pragma once
// Report geometry is kept in millimetres; font sizes and line weights in points.
namespace rpt {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;

constexpr double PtToMm(double pt) { return pt * kMmPerInch / kPointsPerInch; }
constexpr double MmToPt(double mm) { return mm * kPointsPerInch / kMmPerInch; }
// Device units for a length in millimetres on a device of `dpi` dots per inch.
constexpr double MmToDots(double mm, double dpi) { return mm * dpi / kMmPerInch; }

// Two lengths closer than this are taken as equal (layout arithmetic on decimals).
constexpr double kEpsilonMm = 1e-6;

}  // namespace rpt
