/*
 * Turns a NetcdfDataset into the bytes of a NetCDF-4 file built in memory by the netCDF library.
 * netcdfFileBytes defines the dimensions, the variables with their attributes and the global
 * attributes, ends define mode, writes every variable's values, and finally closes the in-memory
 * file to take its bytes; every definition must come before nc_enddef and every value after it.
 * Each library status goes through check, which turns a failure into a NetcdfError naming the
 * step. OpenFile closes and frees a file left half-made when an error escapes.
 */
#include "common/NetcdfFile.h"

#include <netcdf.h>
#include <netcdf_mem.h>

#include <cstdlib>
#include <memory>
#include <type_traits>

#include "common/Utf8.h"

namespace cli {
namespace {

void check(int status, const std::string& step) {
  if (status != NC_NOERR) throw NetcdfError("NetCDF: " + step + ": " + nc_strerror(status));
}

void putAttribute(int file, int variable, const NetcdfAttribute& attribute) {
  const char* name = attribute.name.c_str();
  const int status = std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          // Text is written through validUtf8 as NC_CHAR, its length in bytes with no terminating
          // zero.
          const std::string text = validUtf8(value);
          return nc_put_att_text(file, variable, name, text.size(), text.c_str());
        } else if constexpr (std::is_same_v<T, double>) {
          return nc_put_att_double(file, variable, name, NC_DOUBLE, 1, &value);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          // Copied into long long, the type the library's 64-bit call takes.
          const long long v = value;
          return nc_put_att_longlong(file, variable, name, NC_INT64, 1, &v);
        } else {
          const unsigned long long v = value;
          return nc_put_att_ulonglong(file, variable, name, NC_UINT64, 1, &v);
        }
      },
      attribute.value);
  check(status, "attribute " + attribute.name);
}

nc_type typeOf(const NetcdfValues& values) {
  // Indexed by the variant's alternative, so this order must follow NetcdfValues: vector<double>,
  // vector<int64_t>, vector<uint64_t>, vector<string>.
  constexpr nc_type types[] = {NC_DOUBLE, NC_INT64, NC_UINT64, NC_STRING};
  return types[values.index()];
}

int putValues(int file, int variable, const NetcdfValues& values) {
  return std::visit(
      [&](const auto& v) {
        using T = typename std::decay_t<decltype(v)>::value_type;
        if constexpr (std::is_same_v<T, double>) {
          return nc_put_var_double(file, variable, v.data());
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          static_assert(sizeof(long long) == sizeof(std::int64_t));
          return nc_put_var_longlong(file, variable, reinterpret_cast<const long long*>(v.data()));
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
          static_assert(sizeof(unsigned long long) == sizeof(std::uint64_t));
          return nc_put_var_ulonglong(file, variable, reinterpret_cast<const unsigned long long*>(v.data()));
        } else {
          std::vector<std::string> valid;
          valid.reserve(v.size());
          for (const std::string& text : v) valid.push_back(validUtf8(text));
          // texts is filled only once valid is complete, so its pointers stay valid until
          // nc_put_var_string returns.
          std::vector<const char*> texts;
          texts.reserve(v.size());
          for (const std::string& text : valid) texts.push_back(text.c_str());
          return nc_put_var_string(file, variable, texts.data());
        }
      },
      values);
}

// Closes a file that was not completed, discarding its memory.
struct OpenFile {
  int id = -1;
  ~OpenFile() {
    // An id of -1 means no file is open: never created, or already handed to nc_close_memio by
    // netcdfFileBytes.
    if (id < 0) return;
    NC_memio memory{};
    // nc_close_memio hands over the memory buffer, which the caller must free.
    if (nc_close_memio(id, &memory) == NC_NOERR) std::free(memory.memory);
  }
};

}  // namespace

std::string netcdfFileBytes(const NetcdfDataset& dataset) {
  OpenFile file;
  // The name only labels the in-memory file; nothing is written to disk here.
  check(nc_create_mem("results.nc", NC_NETCDF4 | NC_CLOBBER, 0, &file.id), "cannot create the file");
  std::vector<std::pair<std::string, int>> dimensionIds;
  for (const auto& [name, length] : dataset.dimensions) {
    // In NetCDF a length of 0 defines an unlimited dimension, so it is refused.
    if (length == 0) throw NetcdfError("NetCDF: dimension " + name + " has no values");
    int id = 0;
    check(nc_def_dim(file.id, name.c_str(), length, &id), "dimension " + name);
    dimensionIds.emplace_back(name, id);
  }
  std::vector<int> variableIds;
  for (const NetcdfVariable& variable : dataset.variables) {
    std::vector<int> dimensions;
    std::size_t count = 1;
    for (const std::string& name : variable.dimensions) {
      std::size_t d = 0;
      while (d < dimensionIds.size() && dimensionIds[d].first != name) ++d;
      if (d == dimensionIds.size()) throw NetcdfError("NetCDF: variable " + variable.name + ": no dimension " + name);
      dimensions.push_back(dimensionIds[d].second);
      // dimensionIds lies parallel to dataset.dimensions, so the index found also gives the
      // length; count is their product, so a variable over array 2 and sensor 5 needs 10 values,
      // and one without dimensions needs exactly 1.
      count *= dataset.dimensions[d].second;
    }
    const std::size_t given = std::visit([](const auto& v) { return v.size(); }, variable.values);
    if (given != count)
      throw NetcdfError("NetCDF: variable " + variable.name + " has " + std::to_string(given) + " values for " +
                        std::to_string(count));
    int id = 0;
    check(nc_def_var(file.id, variable.name.c_str(), typeOf(variable.values), static_cast<int>(dimensions.size()),
                     dimensions.data(), &id),
          "variable " + variable.name);
    for (const NetcdfAttribute& attribute : variable.attributes) putAttribute(file.id, id, attribute);
    variableIds.push_back(id);
  }
  // A text too long for an attribute goes into a scalar text variable of the same name.
  std::vector<std::pair<int, std::string>> longTexts;
  for (const NetcdfAttribute& attribute : dataset.attributes) {
    const auto* text = std::get_if<std::string>(&attribute.value);
    // Values that are not text, and texts of at most kMaxAttributeText bytes, stay global
    // attributes; a 40000-byte text instead becomes a scalar NC_STRING variable (no dimensions)
    // whose value waits in longTexts until after nc_enddef.
    if (text == nullptr || text->size() <= kMaxAttributeText) {
      putAttribute(file.id, NC_GLOBAL, attribute);
      continue;
    }
    int id = 0;
    check(nc_def_var(file.id, attribute.name.c_str(), NC_STRING, 0, nullptr, &id),
          "variable " + attribute.name);
    const std::string note = "the run's " + attribute.name + ", too long for an attribute";
    check(nc_put_att_text(file.id, id, "long_name", note.size(), note.c_str()), "attribute long_name");
    longTexts.emplace_back(id, validUtf8(*text));
  }
  // Leaves define mode; the values below can only be written in data mode.
  check(nc_enddef(file.id), "cannot end the definitions");
  // variableIds lies parallel to dataset.variables, one id per variable in the same order.
  for (std::size_t v = 0; v < dataset.variables.size(); ++v)
    check(putValues(file.id, variableIds[v], dataset.variables[v].values), "values of " + dataset.variables[v].name);
  for (const auto& [id, text] : longTexts) {
    const char* value = text.c_str();
    // A scalar string variable takes exactly one pointer.
    check(nc_put_var_string(file.id, id, &value), "values of a long text");
  }

  NC_memio memory{};
  const int id = file.id;
  // The guard is disarmed before closing, so a failed close is not closed a second time by
  // OpenFile.
  file.id = -1;
  check(nc_close_memio(id, &memory), "cannot complete the file");
  // The buffer is freed when owned goes out of scope, after its bytes are copied into the returned
  // string.
  const std::unique_ptr<void, decltype(&std::free)> owned(memory.memory, &std::free);
  return std::string(static_cast<const char*>(memory.memory), memory.size);
}

}  // namespace cli
