// The inverse projection. Each projection has its own direct inverse (closed
// form, or a series refined to nanometres), and one forward projection of its
// answer checks it (computed from what the inverse holds; see
// core/forward_formulas.h): within a micrometre it is the answer. Otherwise Newton's
// iteration below solves the point, so that every grid point meets the same
// 0.3 mm misclosure and fails with the same question and fault notices. It
// starts from the direct answer when that can be projected and lies in the
// projection's domain (far out on a series it is still the nearest start; a
// 0.3 mm miss closes in one pass), and from its own start values when the
// direct inverse faults or the iteration from its answer fails.
//
// Newton's iteration on the forward projection: each pass projects the
// current (phi, lambda), takes the grid misclosure and corrects both angles
// by solving the 2x2 system of the forward projection's local Jacobian. The
// Jacobian comes from forward differences of the forward projection itself,
// which serves every projection alike (conformal or not, the polynomial
// New Zealand grid included) with no second set of formulas to keep in step,
// and converges quadratically. Below a metre of misclosure the last Jacobian
// is reused (a chord step): as good there, and two projections a pass fewer.
//
// A simpler fixed-point step with scale k0 and no grid rotation would
// overshoot wherever the point scale is far from k0 or the grid is turned
// against the meridians (high-latitude Mercator, polar and oblique
// stereographic grids); hence:
// - start values: the plate carree start at the origin's meridian-arc scale
//   where it describes the grid (Transverse Mercator, Cassini-Soldner, Skew
//   Orthomorphic, New Zealand Map Grid), otherwise the projection's own
//   spherical inverse: Mercator's Gudermannian, the cone's radius and angle,
//   and for Stereographic and Gnomic the distance and grid bearing of the
//   point from the origin, which gives polar aspects their start longitude;
// - a start latitude is kept off the pole itself, where the longitude is
//   undefined and the Jacobian singular;
// - a step that would move the point further than a quarter turn is cut back;
// - a solution of the Transverse Mercator or Cassini-Soldner series more than
//   90 degrees of longitude from the central meridian is no solution: the
//   series mean nothing there, and such a grid point is reported like one
//   that does not converge.
// More than kPassLimit passes is a failure.
//
// Point scale and convergence use each projection's closed formulas; only
// the Cassini-Soldner, which has none worth the name, takes a central
// difference along the meridian.
#include "core/inverse.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/angles.h"
#include "core/fault.h"
#include "core/forward_formulas.h"
#include "core/kernels.h"
#include "core/projection.h"

namespace zomerak {
namespace {

constexpr double kTolerance = 0.0003;         // metres, misclosure of a solved point
constexpr double kDirectExact = 1e-6;         // metres: a direct inverse this close needs no pass
constexpr int kPassLimit = 30;                // more passes than this is a failure
constexpr double kPoleMargin = 1e-9;          // radians kept between a start latitude and a pole
constexpr double kDifferenceStep = 1e-7;      // radians, forward-difference step
constexpr double kChordMisclosure = 1.0;      // metres: below this the Jacobian is reused
constexpr double kMaxLatitudeStep = 0.5;      // radians
constexpr double kMaxLongitudeStep = 1.0;     // radians

double Sign(double x) { return x < 0 ? -1.0 : 1.0; }

double OffPole(double phi) {
  const double limit = HalfPi - kPoleMargin;
  return std::fabs(phi) > limit ? Sign(phi) * limit : phi;
}

struct Angles {
  double phi, lambda;
};

}  // namespace

namespace kernel {

GeoPoint PlateCarreeStart(double e, double n, const PreparedSystem& p, double meridianOrigin, double lambda0) {
  const double a = p.semiMajorAxis;
  double phi = ((n - p.falseNorthing) / p.scaleFactor + meridianOrigin) / a;
  if (std::fabs(phi) > HalfPi) phi = Sign(phi) * HalfPi;
  phi = OffPole(phi);
  return GeoPoint{phi, (e - p.falseEasting) / (p.scaleFactor * a * std::cos(phi)) + lambda0};
}

GeoPoint StoredOrigin(const PreparedSystem& p) { return GeoPoint{p.originLatitude, p.originLongitude}; }
GeoPoint EquatorOrigin(const PreparedSystem& p) { return GeoPoint{0, p.originLongitude}; }

}  // namespace kernel

namespace {

// One guarded forward projection; false (and the fault remembered) on a fault.
bool Project(double phi, double lambda, const PreparedSystem& m, kernel::GridXY& out,
             std::optional<FaultKind>& fault) {
  FaultGuard guard;
  try {
    kernel::Forward(phi, lambda, m, out);
    guard.Check(out.east, out.north);
    return true;
  } catch (const ArithmeticFault& f) {
    fault = f.kind();
    return false;
  }
}

bool InSeriesDomain(const Angles& x, const PreparedSystem& m) {
  if (m.kernels == nullptr || !m.kernels->withinQuarterTurn) return true;
  return std::fabs(kernel::LongitudeOffset(x.lambda, m.originLongitude)) < HalfPi;
}

// The direct inverse of the projection and its one verifying forward
// projection (check), under one guard: nothing when either faults, the
// inverse lies beyond a pole or the forward projection has no answer. A
// fault of either is not the iteration's and is forgotten.
std::optional<Angles> DirectInverse(double e, double n, const PreparedSystem& m, kernel::GridXY& check) {
  FaultGuard guard;
  try {
    GeoPoint g{};
    if (!kernel::InverseWithCheck(e, n, m, g, check)) return std::nullopt;
    guard.Check(g.phi, g.lambda, check.east, check.north);
    if (std::fabs(g.phi) > HalfPi) return std::nullopt;  // a series beyond its pole
    return Angles{g.phi, g.lambda};
  } catch (const ArithmeticFault&) {
    return std::nullopt;
  }
}

// Newton's iteration from x (changed in place): the passes made, whether
// the misclosure closed within kPassLimit of them, and in fault the fault
// that ended it if any.
struct NewtonResult {
  int passes;
  bool closed;
};
NewtonResult Newton(double e, double n, const PreparedSystem& m, Angles& x, std::optional<FaultKind>& fault) {
  int passes = 0;
  double jEphi = 0, jElam = 0, jNphi = 0, jNlam = 0;
  bool haveJacobian = false;
  while (true) {
    kernel::GridXY trial{};
    const bool projected = Project(x.phi, x.lambda, m, trial, fault);
    double dE = 0, dN = 0;
    if (projected) {
      dE = e - trial.east;
      dN = n - trial.north;
      const double misclosure = std::fabs(dE) + std::fabs(dN);
      if (!haveJacobian || misclosure > kChordMisclosure) {
        // Forward differences, stepping away from the nearer pole.
        const double hPhi = -Sign(x.phi) * kDifferenceStep;
        const double hLam = kDifferenceStep;
        kernel::GridXY byPhi{}, byLam{};
        if (Project(x.phi + hPhi, x.lambda, m, byPhi, fault) &&
            Project(x.phi, x.lambda + hLam, m, byLam, fault)) {
          jEphi = (byPhi.east - trial.east) / hPhi;
          jNphi = (byPhi.north - trial.north) / hPhi;
          jElam = (byLam.east - trial.east) / hLam;
          jNlam = (byLam.north - trial.north) / hLam;
          haveJacobian = true;
        }
      }
      if (!fault && haveJacobian) {
        FaultGuard guard;
        try {
          double dPhi, dLam;
          const double det = jEphi * jNlam - jElam * jNphi;
          const double scale = std::fabs(jEphi * jNlam) + std::fabs(jElam * jNphi);
          if (std::fabs(det) > 1e-12 * scale) {
            dPhi = (dE * jNlam - jElam * dN) / det;
            dLam = (jEphi * dN - jNphi * dE) / det;
          } else {
            // Degenerate Jacobian (the longitude has no effect at a pole):
            // correct the latitude alone, by least squares along its column.
            const double norm = jEphi * jEphi + jNphi * jNphi;
            dPhi = (dE * jEphi + dN * jNphi) / norm;
            dLam = 0;
          }
          const double cut = std::max(std::fabs(dPhi) / kMaxLatitudeStep, std::fabs(dLam) / kMaxLongitudeStep);
          if (cut > 1) {
            dPhi /= cut;
            dLam /= cut;
          }
          double phi = x.phi + dPhi;
          if (std::fabs(phi) > HalfPi) phi = Sign(phi) * HalfPi;
          double lambda = x.lambda + dLam;
          if (std::fabs(lambda) > TwoPi) lambda = kernel::ReduceRadians(lambda);
          guard.Check(phi, lambda);
          x.phi = phi;
          x.lambda = lambda;
        } catch (const ArithmeticFault& f) {
          fault = f.kind();
        }
      }
    }
    ++passes;
    const bool closed = projected && std::fabs(dE) < kTolerance && std::fabs(dN) < kTolerance;
    if (closed || passes > kPassLimit || fault) return NewtonResult{passes, closed && passes <= kPassLimit};
  }
}

// The start values of the iteration, or the origin when they fault.
Angles NewtonStart(double e, double n, const PreparedSystem& m) {
  FaultGuard guard;
  if (m.kernels == nullptr) return Angles{OffPole(m.originLatitude), m.originLongitude};
  try {
    const GeoPoint start = m.kernels->start(e, n, m);
    Angles x{OffPole(start.phi), start.lambda};
    if (std::fabs(x.lambda) > TwoPi) x.lambda = kernel::ReduceRadians(x.lambda);
    guard.Check(x.phi, x.lambda);
    return x;
  } catch (const ArithmeticFault&) {
    // No start values: begin at the origin and let the passes report.
    const GeoPoint origin = m.kernels->origin(m);
    return Angles{OffPole(origin.phi), origin.lambda};
  }
}

}  // namespace

InverseOutcome GridToGeo(PointRecord& point, const PreparedSystem& m, MessageService& messages) {
  const double e = point.east, n = point.north;
  std::optional<FaultKind> fault;

  Angles x{0, 0};
  int passes = 0;
  bool solved = false;
  kernel::GridXY check{};
  if (const std::optional<Angles> direct = DirectInverse(e, n, m, check)) {
    if (InSeriesDomain(*direct, m)) {
      Angles y = *direct;
      if (std::fabs(y.lambda) > TwoPi) y.lambda = kernel::ReduceRadians(y.lambda);
      const double dE = std::fabs(e - check.east), dN = std::fabs(n - check.north);
      if (dE <= kDirectExact && dN <= kDirectExact) {
        x = y;
        passes = 1;
        solved = true;
      } else {
        // The iteration from the direct answer: even where a series misses
        // (a Transverse Mercator point 70 degrees out on the equator) it is
        // nearer than the iteration's own start. Should it fail there, the
        // iteration runs again from its own start, and that run's failure
        // or fault is the one reported.
        std::optional<FaultKind> quiet;
        const NewtonResult tried = Newton(e, n, m, y, quiet);
        if (!quiet && tried.closed && InSeriesDomain(y, m)) {
          x = y;
          passes = tried.passes;
          solved = true;
        }
      }
    }
  }
  if (!solved) {
    x = NewtonStart(e, n, m);
    const NewtonResult run = Newton(e, n, m, x, fault);
    passes = run.passes;
    solved = run.closed && !fault && InSeriesDomain(x, m);
  }

  if (fault) {
    const FaultKind kind = *fault;
    const std::string number = std::to_string(FaultNumber(kind));
    messages.Notice(number + ": MSG: " + FaultDescription(kind) + std::to_string(passes), "",
                    MessageIcon::None);
    messages.Notice(number + FaultDescription(kind), "", MessageIcon::None);
  }
  bool stopRequested = false;
  if (!solved) {
    stopRequested = messages.Question(kCannotSolve, "", MessageIcon::Information) == Answer::No;
  }
  point.latitude = x.phi;
  point.longitude = kernel::ReduceRadians(x.lambda);
  return InverseOutcome{passes, solved, stopRequested};
}

namespace {

void Complete(PointRecord& point, const PreparedSystem& m, ConversionMode mode, MessageService& messages) {
  if (mode == ConversionMode::GridKnown) GridToGeo(point, m, messages);
  if (mode == ConversionMode::GeoKnown && m.kernels->gridFirst) GeoToGrid(point, m);
}

}  // namespace

namespace kernel {

// Scale and convergence of a projection without closed formulas: the grid
// motion along the meridian by a central difference over 30 m, stepping
// away from a pole that lies within 15 m.
ScaleConvergence MeridianDifference(double phi, double lambda, const PreparedSystem& m) {
  const double rho = kernel::Curvature(std::sin(phi), m).rho;
  const double h = 15 / rho;
  GridXY a{}, b{}, c{};
  double dE, dN;
  if (phi + h <= HalfPi && phi - h >= -HalfPi) {
    kernel::Forward(phi + h, lambda, m, a);
    kernel::Forward(phi - h, lambda, m, b);
    dE = (a.east - b.east) / (2 * h);
    dN = (a.north - b.north) / (2 * h);
  } else {
    // One-sided, second order: 3 f(0) - 4 f(-h) + f(-2h) over 2h.
    const double toward = phi < 0 ? -1 : 1;
    kernel::Forward(phi, lambda, m, a);
    kernel::Forward(phi - toward * h, lambda, m, b);
    kernel::Forward(phi - 2 * toward * h, lambda, m, c);
    dE = toward * (3 * a.east - 4 * b.east + c.east) / (2 * h);
    dN = toward * (3 * a.north - 4 * b.north + c.north) / (2 * h);
  }
  return ScaleConvergence{std::hypot(dE, dN) / rho, std::atan2(dE, dN)};
}

}  // namespace kernel

double PointScale(PointRecord& point, const PreparedSystem& m, ConversionMode mode, MessageService& messages) {
  // A code of no projection has no scale: the meridian difference of a
  // projection that leaves every point where it was.
  if (m.kernels == nullptr) {
    if (mode == ConversionMode::GridKnown) GridToGeo(point, m, messages);
    FaultGuard guard;
    const double k = kernel::MeridianDifference(point.latitude, point.longitude, m).k;
    guard.Check(k);
    return k;
  }
  Complete(point, m, mode, messages);
  FaultGuard guard;
  const double k = m.kernels->pointScale(point.latitude, point.longitude, m);
  guard.Check(k);
  return k;
}

double GridConvergence(PointRecord& point, const PreparedSystem& m, ConversionMode mode, MessageService& messages) {
  double gamma;
  if (m.kernels == nullptr) {
    if (mode == ConversionMode::GridKnown) GridToGeo(point, m, messages);
    FaultGuard guard;
    gamma = kernel::MeridianDifference(point.latitude, point.longitude, m).gamma;
    guard.Check(gamma);
  } else if (m.kernels->gridConvergence != nullptr) {
    FaultGuard guard;
    gamma = mode != ConversionMode::GeoKnown ? m.kernels->gridConvergence(point.east, point.north, m)
                                             : m.kernels->convergence(point.latitude, point.longitude, m);
    guard.Check(gamma);
  } else {
    Complete(point, m, mode, messages);
    FaultGuard guard;
    gamma = m.kernels->convergence(point.latitude, point.longitude, m);
    guard.Check(gamma);
  }
  NormAngle(gamma, 0);
  if (gamma > Pi) gamma -= TwoPi;
  return gamma;
}

}  // namespace zomerak
