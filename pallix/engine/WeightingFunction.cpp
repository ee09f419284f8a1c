/*
 * Reads, checks and writes the beta channel's weighting tables and turns a table into the
 * integrals over distance that beta runs divide by. getRsRd builds the LED's and detector's beam
 * edges from the Control sliders and returns the two path lengths to the centre of their overlap.
 * computeNewWeighting attenuates each tabulated weighting by the water along those paths and
 * integrates it, in metres, with a Romberg integral over a spline. parseWeightingTable splits the
 * text into lines, reads the count and the rows, and hands the result to checkWeightingTable;
 * readWeightingFile adds the file read, and formatWeightingTable writes the same layout back.
 */
#include "pallix/engine/WeightingFunction.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <system_error>
#include <utility>

#include "shared/NumberText.h"
#include "shared/RombergIntegral.h"
#include "shared/TextFile.h"

namespace pallix {
namespace {

constexpr double kPi = std::numbers::pi;

double radians(double degrees) { return degrees * kPi / 180.0; }

// A straight edge of a beam in the x-z plane: height = m x + q.
struct Edge {
  double m;
  double q;
  // Solves height = m x + q for x.
  double xAt(double height) const { return (height - q) / m; }
};

struct Point {
  double x;
  double height;
};

Point intersect(const Edge& e1, const Edge& e2) {
  // Sets m1 x + q1 = m2 x + q2 and solves for x, then returns the height on the first edge.
  const double x = (e2.q - e1.q) / (e1.m - e2.m);
  return {x, e1.m * x + e1.q};
}

// Path from an element's face to P along the ray from the beam's apex: the distance
// from the apex to P less the apex's distance behind the element, (D/2) / tan(fov),
// taken along the ray. A half angle of 0 puts the apex at infinity: the beam is then
// parallel to the element's axis, and the path from the face (height 0) to P along it is
// the height of P over the axis' z component.
double pathFromElement(Point p, Point apex, double axisX, double axisZ, double diameter, double fov) {
  if (fov == 0.0) return p.height / axisZ;
  const double dx = p.x - apex.x;
  const double dz = p.height - apex.height;
  const double length = std::hypot(dx, dz);
  // The cosine of the angle between the ray and the element's axis. Dividing the apex's distance
  // behind the face by this cosine gives that distance measured along the ray.
  const double cosine = (axisX * dx + axisZ * dz) / length;
  // For example, diameter 1 cm and fov 45° put the apex 0.5 cm behind the face; a point 3 cm from
  // the apex on the axis (cosine 1) gives 2.5 cm.
  return length - ((diameter / 2.0) / std::tan(fov)) / cosine;
}

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\f\v");
  // A line that is all white space gives an empty view.
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\f\v");
  return s.substr(first, last - first + 1);
}

// Splits a line into white-space separated fields.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  // Each pass skips white space and then takes one run of non-space characters. The j > i test
  // drops the empty run after trailing blanks, so " 1.5\t2  3 " gives three fields.
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::size_t j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

std::optional<double> finiteNumber(std::string_view text) {
  // std::from_chars does not accept a leading '+', so it is stripped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, and infinities and NaN are refused; an empty field also
  // fails, in from_chars.
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> integer(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Integral of the natural spline through (x, y) over [x0, x(n-1)]; the integration's
// warnings go to `warning`.
double integrate(const std::vector<double>& x, const std::vector<double>& y, const LineSink& warning) {
  RombergIntegral ri(warning);
  ri.setGeneralFunctionArray(x, y);
  // Needs at least one point; every caller has two or more.
  ri.setIntegralRange(x.front(), x.back());
  return ri.computeGeneralIntegral();
}

}  // namespace

std::array<double, 2> getRsRd(const Control& control, double y) {
  // Element geometry in cm and radians.
  const double Ls = 0.1 * control.BcenterLEDSliderValue;
  const double Ld = 0.1 * control.BcenterSensorSliderValue;
  const double Ds = 0.1 * control.BdiameterLEDSliderValue;
  const double Dd = 0.1 * control.BdiameterSensorSliderValue;
  const double thetaS = radians(control.BthetaLEDSliderValue);
  const double thetaD = radians(control.BthetaSensorSliderValue);
  const double fovS = radians(0.1 * control.BfovLEDSliderValue);
  const double fovD = radians(0.1 * control.BfovSensorSliderValue);

  // The four beam edges. The LED beam leaves the disk at x = -Ls +- Ds/2 tilted
  // towards +x; the detector's field of view from x = Ld -+ Dd/2 tilted towards -x.
  Edge sIn{std::tan(kPi / 2 - thetaS - fovS), 0.0};
  // With q = m (Ls - Ds/2) the edge reaches height 0 at x = -(Ls - Ds/2), the LED's rim. The
  // detector's edges use -m so their height-0 points lie at +x.
  sIn.q = sIn.m * (Ls - Ds / 2);
  Edge sOut{std::tan(kPi / 2 - thetaS + fovS), 0.0};
  sOut.q = sOut.m * (Ls + Ds / 2);
  Edge dIn{std::tan(kPi / 2 + thetaD + fovD), 0.0};
  dIn.q = -dIn.m * (Ld - Dd / 2);
  Edge dOut{std::tan(kPi / 2 + thetaD - fovD), 0.0};
  dOut.q = -dOut.m * (Ld + Dd / 2);

  // The overlap is the quadrilateral of the four edge crossings: the near end, where the inner
  // edges meet; the far end, where the outer edges meet; and s and d, the two side corners.
  const Point nearEnd = intersect(sIn, dIn);
  const Point s = intersect(sOut, dIn);
  const Point d = intersect(sIn, dOut);
  const Point farEnd = intersect(sOut, dOut);
  if (y <= nearEnd.height || y >= farEnd.height) return {0.0, 0.0};

  // The overlap's centre at this height: the mean of its two bounding edges.
  double xC = 0.0;
  // Whichever side corner is higher decides which edge pair bounds the middle band. When s is
  // above d, between the heights of d and s the overlap lies between the detector's two edges.
  if (s.height > d.height) {
    if (y <= d.height) xC = 0.5 * (dIn.xAt(y) + sIn.xAt(y));
    else if (y <= s.height) xC = 0.5 * (dIn.xAt(y) + dOut.xAt(y));
    else xC = 0.5 * (dOut.xAt(y) + sOut.xAt(y));
  } else {
    if (y <= s.height) xC = 0.5 * (dIn.xAt(y) + sIn.xAt(y));
    else if (y <= d.height) xC = 0.5 * (sIn.xAt(y) + sOut.xAt(y));
    else xC = 0.5 * (dOut.xAt(y) + sOut.xAt(y));
  }
  const Point p{xC, y};

  // An apex is found only for a beam with a half angle; otherwise pathFromElement does not use it.
  const Point apexS = fovS == 0.0 ? Point{0.0, 0.0} : intersect(sIn, sOut);
  const Point apexD = fovD == 0.0 ? Point{0.0, 0.0} : intersect(dIn, dOut);
  // The LED's axis tilts towards +x, (sin, cos); the detector's tilts towards -x, (-sin, cos).
  const double rs = pathFromElement(p, apexS, std::sin(thetaS), std::cos(thetaS), Ds, fovS);
  const double rd = pathFromElement(p, apexD, -std::sin(thetaD), std::cos(thetaD), Dd, fovD);
  return {rs, rd};
}

std::optional<std::string> checkWeightingTable(const WeightingTable& table) {
  constexpr std::size_t kFirstDistanceLine = 4;
  const std::size_t n = table.distance.size();
  if (n < 2 || table.weighting.size() != n || table.relative.size() != n)
    return "a weighting table needs two or more distances, not " +
           numtext::formatI(static_cast<long long>(n));
  const auto line = [](std::size_t i) { return "line " + std::to_string(kFirstDistanceLine + i) + ": "; };
  bool anyWeighting = false;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = table.distance[i];
    // The negated test also refuses a NaN distance.
    if (!(d >= kSmallestWeightingDistance && d <= kLargestWeightingDistance))
      return line(i) + "the distance " + numtext::formatD(d) + " cm is outside " +
             numtext::formatD(kSmallestWeightingDistance) + " to " +
             numtext::formatD(kLargestWeightingDistance) + " cm";
    // Strictly increasing: an equal or NaN distance is refused.
    if (i > 0 && !(d > table.distance[i - 1]))
      return line(i) + "the distance " + numtext::formatD(d) + " cm does not rise above the one before it";
    const std::pair<const char*, double> values[] = {{"weighting", table.weighting[i]},
                                                     {"third-column value", table.relative[i]}};
    for (const auto& [what, value] : values) {
      if (!std::isfinite(value))
        return line(i) + "the " + what + " " + numtext::formatD(value) + " is not a finite number";
      if (value < 0.0) return line(i) + "the " + what + " " + numtext::formatD(value) + " is negative";
    }
    anyWeighting = anyWeighting || table.weighting[i] > 0.0;
  }
  if (!anyWeighting) return "every weighting is 0: no light reached the detector at any distance";
  std::vector<double> x(n);
  // cm to m, as in computeNewWeighting, so the check integrates what beta runs integrate.
  for (std::size_t i = 0; i < n; ++i) x[i] = 0.01 * table.distance[i];
  // Only whether the integrals are usable matters here; the run that computes the
  // weighting from the table warns of its integration (computeNewWeighting).
  const double reference = integrate(x, table.weighting, kDropLines);
  const double phiRho = integrate(x, table.relative, kDropLines);
  // The weighting integral must be finite and above 0; the third column's integral need only be
  // finite, since that column may be all 0.
  if (!(std::isfinite(reference) && reference > 0.0 && std::isfinite(phiRho)))
    return "the weighting integrates to " + numtext::formatD(reference) +
           " over distance: beta cannot be formed";
  return std::nullopt;
}

std::optional<WeightingTable> parseWeightingTable(std::string_view text, std::string* reason) {
  const auto refuse = [reason](std::string why) -> std::optional<WeightingTable> {
    if (reason != nullptr) *reason = std::move(why);
    return std::nullopt;
  };
  // Long lines are checked on the whole text before it is split.
  if (const auto overlong = firstOverlongLine(text))
    return refuse("line " + std::to_string(*overlong) + ": the line is longer than " +
                  std::to_string(kMaxTextLineLength) + " characters");
  std::vector<std::string_view> lines;
  // Splits on '\n' and drops a trailing '\r', so CRLF text reads the same. A final line without a
  // newline is kept, and a text ending in '\n' adds no empty line.
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (lines.size() < 3) return refuse("the file ends before its third line");
  const auto n = integer(lines[1]);
  if (!n) return refuse("line 2: the number of distances is not an integer");
  if (*n < 2)
    return refuse("line 2: a weighting table needs two or more distances, not " + std::to_string(*n));
  // For example, n = 5 needs at least 8 lines; lines after 3 + n are ignored.
  if (static_cast<long long>(lines.size()) - 3 < *n)
    return refuse("line 2 announces " + std::to_string(*n) + " distances, the file holds fewer lines");

  WeightingTable table;
  const auto count = static_cast<std::size_t>(*n);
  table.distance.reserve(count);
  table.weighting.reserve(count);
  table.relative.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto f = fields(lines[3 + i]);
    const std::string where = "line " + std::to_string(4 + i) + ": ";
    if (f.size() != 3) return refuse(where + "expected three numbers");
    const auto d = finiteNumber(f[0]);
    const auto w = finiteNumber(f[1]);
    const auto r = finiteNumber(f[2]);
    if (!d || !w || !r) return refuse(where + "expected three finite numbers");
    table.distance.push_back(*d);
    table.weighting.push_back(*w);
    table.relative.push_back(*r);
  }
  // The physical check comes only after every row has parsed, so syntax faults are reported first.
  if (auto refusal = checkWeightingTable(table)) return refuse(std::move(*refusal));
  return table;
}

std::string formatWeightingTable(const WeightingTable& table) {
  std::string text =
      "NO medium weighting function:  cos(theta_d)*(1/rd^2)*del_A^2/A,     (del_Phi/Phi_o)/cos(theta_d)\n";
  const std::size_t n = table.distance.size();
  text += numtext::formatI(static_cast<long long>(n)) + "\n";
  text += "distance[cm]\tweighting\tdP/Po/cos\n";
  for (std::size_t i = 0; i < n; ++i)
    text += numtext::formatD(table.distance[i]) + "\t" + numtext::formatD(table.weighting[i]) + "\t" +
            numtext::formatD(table.relative[i]) + "\n";
  return text;
}

void saveWeighting(const std::filesystem::path& file, const WeightingTable& table) {
  writeTextFileAtomically(file, formatWeightingTable(table));
}

std::string weightingLoadMessage(WeightingLoad result) {
  switch (result) {
    case WeightingLoad::Loaded:
    // NotRead means the weighting was handed over without a file, so there is nothing to report.
    case WeightingLoad::NotRead:
      return "";
    case WeightingLoad::FileNotFound:
      return kWeightingFileNotFoundMessage;
    case WeightingLoad::ReadError:
      return kWeightingReadErrorMessage;
  }
  // Reached only for a value outside the listed ones.
  return kWeightingReadErrorMessage;
}

WeightingLoad readWeightingFile(const std::filesystem::path& file, WeightingTable& table,
                                std::string* reason) {
  std::error_code ec;
  // With an error_code this does not throw; a missing path and a directory both give FileNotFound.
  if (!std::filesystem::is_regular_file(file, ec)) return WeightingLoad::FileNotFound;
  std::string contents;
  try {
    contents = readTextFile(file);
  } catch (const FileReadError& e) {
    // A NotFound raised by the read still counts as FileNotFound; every other read error is a
    // ReadError.
    return e.kind() == FileReadError::Kind::NotFound ? WeightingLoad::FileNotFound : WeightingLoad::ReadError;
  }
  auto parsed = parseWeightingTable(contents, reason);
  if (!parsed) return WeightingLoad::ReadError;
  // `table` is assigned only here, so every failure above leaves it as it was.
  table = std::move(*parsed);
  return WeightingLoad::Loaded;
}

void WeightingFunction::computeNewWeighting(const WeightingTable& table, const Control& control,
                                            const LineSink& warning) {
  const std::size_t n = table.distance.size();
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = 0.01 * table.distance[i];  // cm to m

  // The unattenuated integrals, kept alongside the attenuated one.
  weightingReferenceIntegral_ = integrate(x, table.weighting, warning);
  relativePhiRho_ = integrate(x, table.relative, warning);

  // Attenuation over the two-way path LED -> overlap -> detector: c [1/m], rs + rd [cm].
  std::vector<double> attenuated(n);
  for (std::size_t i = 0; i < n; ++i) {
    // x[i] / 0.01 returns the distance to cm for getRsRd. Outside the overlap both paths are 0, so
    // the weighting there passes unattenuated.
    const auto r = getRsRd(control, x[i] / 0.01);
    // rs + rd in cm times 0.01 gives m, times c in 1/m. For example, c = 0.5 and a 10 cm path give
    // exp(-0.05), about 0.951.
    attenuated[i] = table.weighting[i] * std::exp(-control.c * 0.01 * (r[0] + r[1]));
  }
  weightingIntegral_ = integrate(x, attenuated, warning);
}

WeightingFunction WeightingFunction::fromIntegrals(double weightingReferenceIntegral, double relativePhiRho,
                                                   double weightingIntegral) {
  WeightingFunction weighting;
  weighting.weightingReferenceIntegral_ = weightingReferenceIntegral;
  weighting.relativePhiRho_ = relativePhiRho;
  weighting.weightingIntegral_ = weightingIntegral;
  return weighting;
}

// Only the attenuated integral is tested; the other two do not affect usability.
bool WeightingFunction::isUsable() const { return kWeightingIntegralRange.contains(weightingIntegral_); }

}  // namespace pallix
