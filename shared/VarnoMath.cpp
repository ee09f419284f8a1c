/*
 * Each public function passes its work to one of three templates: extreme for a single array,
 * columnExtremes for the columns of a matrix, and checkedFactorial for both factorials. The
 * lambdas larger and smaller choose between maximum and minimum. Because the comparisons are
 * strict, the first of several equal values is the one kept. A factorial argument that is out of
 * range is thrown and caught inside the same template, so callers only ever see a result of 0 and,
 * if a sink is given, one warning line.
 */
#include "shared/VarnoMath.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "shared/LineSink.h"

namespace VarnoMath {
namespace {

// Running extreme: `better(candidate, current)` is a strict comparison, so NaN never wins.
template <class T, class Better>
T extreme(std::span<const T> values, Better better) {
  if (values.empty()) throw std::invalid_argument("extreme of an empty array");
  // Because no comparison with NaN is true, a NaN in element 0 stays the result.
  T result = values[0];
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (better(values[i], result)) result = values[i];
  }
  return result;
}

template <class T, class Better>
std::vector<T> columnExtremes(std::span<const std::vector<T>> rows, Better better) {
  if (rows.empty()) throw std::invalid_argument("column extremes of a matrix without rows");
  // Only as many columns as the first row has are compared, and extra entries in longer rows are
  // ignored. For example, rows {1,5} and {3,2,9} give a maximum of {3,5}.
  const std::size_t columns = rows[0].size();
  for (const auto& row : rows) {
    if (row.size() < columns) throw std::invalid_argument("column extremes: a row is shorter than the first");
  }
  // The result starts as a copy of row 0, so a matrix with a single row returns that row
  // unchanged, and an empty first row gives an empty result.
  std::vector<T> result(rows[0].begin(), rows[0].end());
  for (std::size_t r = 1; r < rows.size(); ++r) {
    for (std::size_t j = 0; j < columns; ++j) {
      if (better(rows[r][j], result[j])) result[j] = rows[r][j];
    }
  }
  return result;
}

constexpr auto larger = [](auto a, auto b) { return a > b; };
constexpr auto smaller = [](auto a, auto b) { return a < b; };

template <class T>
T checkedFactorial(int n, int largest, const char* name, const LineSink& warning) {
  try {
    // The limits are 12 and 20 because 12! = 479001600 fits in 32 bits while 13! does not, and 20!
    // is the largest factorial that fits in a signed 64-bit integer.
    if (n < 0 || n > largest) {
      throw InvalidFactorialArgumentException(std::string(name) + " argument " + std::to_string(n) +
                                              " is outside 0.." + std::to_string(largest));
    }
    T result = 1;
    // The loop starts at 2, so n = 0 and n = 1 leave the result at 1. For n = 5 the product is
    // 2·3·4·5 = 120.
    for (int k = 2; k <= n; ++k) result *= static_cast<T>(k);
    return result;
  } catch (const InvalidFactorialArgumentException& e) {
    // A sink that tests false drops the diagnostic, and only the 0 is returned.
    if (warning) warning(std::string("InvalidFactorialArgumentException: ") + e.what());
    return 0;
  }
}

}  // namespace

// This is a ratio of natural logarithms, so zero and negative d follow std::log, and the result
// may differ in its last bit from std::log10.
double log10(double d) { return std::log(d) / std::log(10.0); }

double max(std::span<const double> values) { return extreme(values, larger); }
double min(std::span<const double> values) { return extreme(values, smaller); }
std::int32_t max(std::span<const std::int32_t> values) { return extreme(values, larger); }
std::int32_t min(std::span<const std::int32_t> values) { return extreme(values, smaller); }

std::vector<double> max(std::span<const std::vector<double>> rows) { return columnExtremes(rows, larger); }
std::vector<double> min(std::span<const std::vector<double>> rows) { return columnExtremes(rows, smaller); }
std::vector<std::int32_t> max(std::span<const std::vector<std::int32_t>> rows) {
  return columnExtremes(rows, larger);
}
std::vector<std::int32_t> min(std::span<const std::vector<std::int32_t>> rows) {
  return columnExtremes(rows, smaller);
}

std::int32_t factorial(int n, const LineSink& warning) {
  return checkedFactorial<std::int32_t>(n, 12, "factorial", warning);
}
std::int64_t longFactorial(int n, const LineSink& warning) {
  return checkedFactorial<std::int64_t>(n, 20, "longFactorial", warning);
}

}  // namespace VarnoMath
