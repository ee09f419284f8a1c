#pragma once
// A NetCDF-4 file made whole in memory, so that a result folder writes it as it writes
// its tables: to a temporary file beside the target, renamed onto it with the others.
//
// The dataset is described first (dimensions, variables with their values in row-major
// order over their dimensions, attributes), then turned into the file's bytes in one
// call; the same description gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace cli {

// Raised when the NetCDF library refuses a step; what() names the step and the reason.
class NetcdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An attribute: text (NC_CHAR), a double, a signed or an unsigned 64-bit integer.
using NetcdfValue = std::variant<std::string, double, std::int64_t, std::uint64_t>;

struct NetcdfAttribute {
  std::string name;
  NetcdfValue value;
};

// The values of a variable: doubles, signed or unsigned 64-bit integers, or strings
// (NC_STRING), as many as the product of its dimensions' lengths.
using NetcdfValues =
    std::variant<std::vector<double>, std::vector<std::int64_t>, std::vector<std::uint64_t>, std::vector<std::string>>;

struct NetcdfVariable {
  std::string name;
  std::vector<std::string> dimensions;  // outermost first
  NetcdfValues values;
  std::vector<NetcdfAttribute> attributes;
};

struct NetcdfDataset {
  std::vector<std::pair<std::string, std::size_t>> dimensions;  // name, length (at least 1)
  std::vector<NetcdfVariable> variables;
  std::vector<NetcdfAttribute> attributes;  // global
};

// The longest text a global attribute holds: HDF5 keeps an attribute in its object's
// header, which takes at most 64 KiB. A longer global text attribute (a long weighting
// table of a run) is written as a scalar text variable of the same name instead.
inline constexpr std::size_t kMaxAttributeText = 32768;

// The bytes of the NetCDF-4 file holding `dataset`; every text is written as valid
// UTF-8 (common/Utf8.h). Raises NetcdfError.
std::string netcdfFileBytes(const NetcdfDataset& dataset);

}  // namespace cli
