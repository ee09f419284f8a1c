#include "common/ResultsNetcdf.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>

#include "common/Version.h"

namespace cli {
namespace {

// A column of a table: its name (made unique in the dataset, see columnsOf), its unit
// (empty for the columns that name a row: sensor, point, seed, array) and its cells.
struct Column {
  std::string name;
  std::string unit;
  std::vector<std::string> cells;
};

// How a table's rows lie over dimensions: the columns that index them (outermost
// first), the columns that describe the rows' places (stored over the dimensions they
// vary along), the prefix of the table's own names (every name but those shared by all
// of a visibility run's tables), and the dimensions to use when the rows form no grid.
struct Layout {
  std::vector<std::string> dimensions;
  std::vector<std::string> coordinates;
  std::string prefix;
  std::vector<std::string> fallback;
  // Columns named otherwise in the dataset, where a name is another table's (column, name).
  std::vector<std::pair<std::string, std::string>> renamed = {};
};

// Values of a whole run that a visibility table repeats on every sensor's row: stored
// without the sensor dimension when they are the same on every row.
bool isPerRun(const std::string& name) { return name.rfind("visibility_range", 0) == 0; }

bool isShared(const std::string& name) { return name == "sensor" || name == "r_od" || name == "r_m"; }

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// A name safe in a NetCDF name: letters, digits and '_'.
std::string nameText(std::string_view text) {
  std::string name;
  for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// The columns of a table. A name that several columns share ("r[od]", "r[m]") gets its
// unit as a suffix ("r_od", "r_m"), except in the first column of a dimension.
std::vector<Column> columnsOf(const std::string& file, const std::string& text, const std::vector<std::string>& keep) {
  std::vector<std::string> lines = split(text, '\n');
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.size() < 2) throw NetcdfError(file + ": no rows");
  std::vector<Column> columns;
  for (const std::string& heading : split(lines.front(), '\t')) {
    const std::size_t open = heading.find('[');
    if (open != std::string::npos && heading.back() == ']')
      columns.push_back({heading.substr(0, open), heading.substr(open + 1, heading.size() - open - 2), {}});
    else
      columns.push_back({heading, "", {}});
  }
  // An estimate, its error "<name>_se" and the error's check "<name>_vov" share the
  // suffix: "visibility_range_od_se", "visibility_range_od_vov".
  const auto baseOf = [](const std::string& name) {
    for (const std::string suffix : {"_se", "_vov"}) {
      if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return std::pair(name.substr(0, name.size() - suffix.size()), suffix);
    }
    return std::pair(name, std::string());
  };
  std::map<std::string, int> uses;
  for (const Column& column : columns) ++uses[column.name];
  std::map<std::string, bool> kept;
  std::vector<std::string> headings;
  for (const Column& column : columns) headings.push_back(column.name);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    Column& column = columns[i];
    const auto [base, suffix] = baseOf(column.name);
    if (uses[column.name] < 2) continue;
    const bool isDimension = std::find(keep.begin(), keep.end(), column.name) != keep.end();
    if (isDimension && !kept[column.name]) {
      kept[column.name] = true;
      continue;
    }
    // A check's unit is 1: the unit of its estimate, two columns before it, tells it
    // apart as it tells the estimate.
    std::string unit = column.unit;
    if (suffix == "_vov" && i >= 2 && headings[i - 2] == base) unit = columns[i - 2].unit;
    column.name = base + "_" + nameText(unit) + suffix;
  }
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const std::vector<std::string> cells = split(lines[l], '\t');
    if (cells.size() != columns.size()) throw NetcdfError(file + " line " + std::to_string(l + 1) + ": wrong fields");
    for (std::size_t c = 0; c < cells.size(); ++c) columns[c].cells.push_back(cells[c]);
  }
  return columns;
}

bool hasColumn(const std::vector<Column>& columns, const std::string& name) {
  return std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return c.name == name; });
}

Layout layoutOf(const std::string& file, const std::vector<std::string>& header) {
  const auto has = [&](const char* name) { return std::find(header.begin(), header.end(), name) != header.end(); };
  if (file == "contrast.tsv" || file == "radiance.tsv") return {{"sensor"}, {"r_od", "r_m"}, "", {}};
  if (file == "radiance_sensors.tsv") return {{"array", "sensor"}, {"r_od", "r_m"}, "radiance_", {}};
  if (file == "irradiance_sensors.tsv") return {{"array", "sensor"}, {"r_od", "r_m"}, "irradiance_", {}};
  if (file == "sweep.tsv" && has("sensor") && has("seed")) {
    // A visibility sweep: the varied settings stand between "seed" and "sensor".
    const auto first = std::find(header.begin(), header.end(), "seed") + 1;
    const auto last = std::find(header.begin(), header.end(), "sensor");
    std::vector<std::string> dimensions(first, std::max(first, last));
    std::vector<std::string> coordinates = {"point", "seed", "r_od", "r_m"};
    coordinates.insert(coordinates.end(), dimensions.begin(), dimensions.end());
    dimensions.emplace_back("sensor");
    return {dimensions, coordinates, "", {"point", "sensor"}};
  }
  if (file == "sweep.tsv") return {{"w0"}, {"c"}, "", {}};
  if (file == "range.tsv" && has("seed")) {
    // The range over a grid of varied settings, which stand between "seed" and the
    // range's columns.
    const auto first = std::find(header.begin(), header.end(), "seed") + 1;
    const auto last = std::find(header.begin(), header.end(), "contrastThreshold");
    std::vector<std::string> dimensions(first, std::max(first, last));
    return {dimensions, {"point", "seed"}, "", {"point"}};
  }
  if (file == "range.tsv") return {{}, {}, "", {}};
  // The sensors of every point of such a grid, numbered over the folder: their point is
  // "sensor_point" ("point" is range.tsv's).
  if (file == "range_sensors.tsv" && has("point"))
    return {{"sensor"}, {"r_od", "r_m", "point"}, "", {}, {{"point", "sensor_point"}}};
  if (file == "range_sensors.tsv") return {{"sensor"}, {"r_od", "r_m"}, "", {}};
  if (file == "contrast_precision.tsv") return {{}, {}, "", {}};
  if (file == "contrast_sensors.tsv") return {{"sensor"}, {"r_od", "r_m"}, "", {}};
  if (file == "calibration.tsv") return {{"distance"}, {"distance_m"}, "", {}};
  if (file == "k.tsv") return {{}, {}, "", {}};
  if (file == "run.tsv") return {{}, {"c", "w0"}, "", {}};
  throw NetcdfError(file + ": no NetCDF layout for this table");
}

bool isCount(const std::string& name) {
  const auto endsWith = [&](std::string_view end) {
    return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
  };
  return name == "sensor" || name == "point" || endsWith("photons") || endsWith("captured");
}

// The cells as NetCDF values: a seed as an unsigned integer, sensor and point numbers
// and photon counts as integers, numbers as doubles (the tables write them in their
// shortest exact form, so they read back exactly, "NaN" included), anything else as
// strings.
NetcdfValues valuesOf(const std::string& name, const std::vector<std::string>& cells) {
  const auto parsed = [&](auto zero) -> std::optional<std::vector<decltype(zero)>> {
    std::vector<decltype(zero)> values;
    for (const std::string& cell : cells) {
      decltype(zero) value{};
      if constexpr (std::is_same_v<decltype(zero), double>) {
        if (cell == "NaN") {
          values.push_back(std::numeric_limits<double>::quiet_NaN());
          continue;
        }
      }
      const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
      if (error != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
      values.push_back(value);
    }
    return values;
  };
  if (name == "seed")
    if (auto values = parsed(std::uint64_t{})) return std::move(*values);
  if (isCount(name))
    if (auto values = parsed(std::int64_t{})) return std::move(*values);
  if (auto values = parsed(0.0)) return std::move(*values);
  return cells;
}

// A CF unit for a table's unit: optical depths are numbers.
std::string cfUnit(const std::string& unit) { return unit == "od" ? "1" : unit; }

// A column's name for axes and legends (`long_name`, short enough that a plot's label
// stays whole) and what it means in full (`comment`); both empty for a column without.
struct ColumnMeaning {
  std::string longName;
  std::string comment;
};

ColumnMeaning meaningOf(const std::string& name) {
  static const std::map<std::string, ColumnMeaning> meanings = {
      {"r_od", {"distance", "distance of the sensor from the target centre in optical depths"}},
      {"r_m", {"distance", "distance of the sensor from the target centre"}},
      {"distance", {"diffuser distance", "distance of the diffuser"}},
      {"distance_m", {"diffuser distance", "distance of the diffuser"}},
      {"C_back", {"contrast to background", "contrast of the target against the background"}},
      {"C_back_signed",
       {"signed contrast to background", "signed contrast of the target against the background, (L_t - L_b) / (L_t + L_b)"}},
      {"abandoned_weight_diffuse",
       {"abandoned weight, diffuse", "weight abandoned at the scattering cut-off per photon, diffuse-sky pass"}},
      {"abandoned_weight_direct",
       {"abandoned weight, direct", "weight abandoned at the scattering cut-off per photon, direct-sun pass"}},
      {"cutoff_share", {"cut-off share", "estimated share of the total left out by the scattering cut-off"}},
      {"a_abandoned_weight",
       {"abandoned weight, a", "weight abandoned at the scattering cut-off (nMaxScat) per photon, a channel"}},
      {"a_cutoff_share", {"cut-off share, a", "estimated share of E left out by the scattering cut-off (nMaxScat)"}},
      {"beta_abandoned_weight",
       {"abandoned weight, beta", "weight abandoned at the scattering cut-off (nMaxScat) per photon, beta channel"}},
      {"beta_cutoff_share",
       {"cut-off share, beta", "estimated share of beta left out by the scattering cut-off (nMaxScat)"}},
      {"C_ref", {"contrast to reference", "contrast of the target against the reference target"}},
      {"visibility_range_od",
       {"visibility range", "distance at which C_back falls to contrastThreshold, in optical depths"}},
      {"visibility_range_m", {"visibility range", "distance at which C_back falls to contrastThreshold"}},
      {"fitted", {"fitted", "1 for the sensors the visibility range was fitted to"}},
      {"precision", {"precision asked", "relative standard error of the visibility range asked for"}},
      {"precision_reached", {"precision reached", "relative standard error of the visibility range reached"}},
      {"visibility_range_beyond",
       {"range beyond", "1 when C_back is above the threshold at the last sensor: the range lies beyond the sensors"}},
  };
  const auto found = meanings.find(name);
  return found == meanings.end() ? ColumnMeaning{} : found->second;
}

// Adds the `long_name` and `comment` of `name`, if it has them.
void addMeaning(NetcdfVariable& variable, const std::string& name) {
  const ColumnMeaning meaning = meaningOf(name);
  if (meaning.longName.empty()) return;
  variable.attributes.push_back({"long_name", meaning.longName});
  variable.attributes.push_back({"comment", meaning.comment});
}

struct Builder {
  NetcdfDataset dataset;
  std::vector<std::string> coordinateNames;  // auxiliary coordinates, for the `coordinates` attributes

  std::size_t length(const std::string& dimension) const {
    for (const auto& [name, size] : dataset.dimensions)
      if (name == dimension) return size;
    return 0;
  }

  void addDimension(const std::string& file, const std::string& name, std::size_t size) {
    const std::size_t known = length(name);
    if (known == 0) dataset.dimensions.emplace_back(name, size);
    else if (known != size) throw NetcdfError(file + ": dimension " + name + " differs from another table's");
  }

  // Adds the variable unless one of its name exists with the same dimensions and values.
  void addVariable(const std::string& file, NetcdfVariable variable) {
    for (const NetcdfVariable& known : dataset.variables) {
      if (known.name != variable.name) continue;
      const bool same = known.dimensions == variable.dimensions && std::visit(
          [&](const auto& a) {
            const auto* b = std::get_if<std::decay_t<decltype(a)>>(&variable.values);
            if (b == nullptr || a.size() != b->size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
              if (!(a[i] == (*b)[i]) && !(a[i] != a[i] && (*b)[i] != (*b)[i])) return false;  // NaN equals NaN
            return true;
          },
          known.values);
      if (!same) throw NetcdfError(file + ": " + variable.name + " differs from another table's");
      return;
    }
    dataset.variables.push_back(std::move(variable));
  }
};

// The dimensions' values in first-appearance order and each row's place in the grid
// they span (row-major), or nothing when the rows are not exactly that grid.
struct Grid {
  std::vector<std::vector<std::string>> values;  // per dimension
  std::vector<std::size_t> place;                // per row
  std::size_t size = 1;
};

std::optional<Grid> gridOf(const std::vector<const Column*>& dimensions, std::size_t rows) {
  Grid grid;
  std::vector<std::map<std::string, std::size_t>> index(dimensions.size());
  for (std::size_t d = 0; d < dimensions.size(); ++d) {
    grid.values.emplace_back();
    for (const std::string& cell : dimensions[d]->cells)
      if (index[d].emplace(cell, grid.values[d].size()).second) grid.values[d].push_back(cell);
    grid.size *= grid.values[d].size();
  }
  if (grid.size != rows) return std::nullopt;
  std::vector<bool> taken(rows, false);
  for (std::size_t r = 0; r < rows; ++r) {
    std::size_t place = 0;
    for (std::size_t d = 0; d < dimensions.size(); ++d)
      place = place * grid.values[d].size() + index[d].at(dimensions[d]->cells[r]);
    if (taken[place]) return std::nullopt;
    taken[place] = true;
    grid.place.push_back(place);
  }
  return grid;
}

// The cells of a column over the dimensions in `kept` (the others having one value).
std::vector<std::string> cellsOver(const Grid& grid, const std::vector<std::string>& byPlace,
                                   const std::vector<bool>& kept) {
  std::vector<std::string> cells;
  const std::size_t count = grid.values.size();
  std::vector<std::size_t> at(count, 0);
  for (std::size_t place = 0; place < grid.size; ++place) {
    std::size_t rest = place;
    bool first = true;
    for (std::size_t d = count; d-- > 0;) {
      at[d] = rest % grid.values[d].size();
      rest /= grid.values[d].size();
      if (!kept[d] && at[d] != 0) first = false;
    }
    if (first) cells.push_back(byPlace[place]);
  }
  return cells;
}

void addTable(Builder& builder, const std::string& file, const std::string& text) {
  const std::vector<std::string> header = [&] {
    std::vector<std::string> names;
    for (const std::string& heading : split(text.substr(0, text.find('\n')), '\t'))
      names.push_back(heading.substr(0, heading.find('[')));
    return names;
  }();
  Layout layout = layoutOf(file, header);
  std::vector<Column> columns = columnsOf(file, text, layout.dimensions);
  const std::size_t rows = columns.front().cells.size();
  const auto dimensionColumns = [&](const std::vector<std::string>& names) {
    std::vector<const Column*> found;
    for (const std::string& name : names)
      for (const Column& column : columns)
        if (column.name == name) found.push_back(&column);
    if (found.size() != names.size()) throw NetcdfError(file + ": a dimension's column is missing");
    return found;
  };
  std::optional<Grid> grid = gridOf(dimensionColumns(layout.dimensions), rows);
  if (!grid && !layout.fallback.empty()) {
    for (const std::string& name : layout.dimensions)
      if (std::find(layout.coordinates.begin(), layout.coordinates.end(), name) == layout.coordinates.end())
        layout.coordinates.push_back(name);
    layout.dimensions = layout.fallback;
    grid = gridOf(dimensionColumns(layout.dimensions), rows);
  }
  if (!grid) throw NetcdfError(file + ": the rows do not form a grid of their dimensions");
  const auto named = [&](const std::string& name) {
    for (const auto& [column, renamed] : layout.renamed)
      if (column == name) return renamed;
    return isShared(name) ? name : layout.prefix + name;
  };

  std::vector<std::string> dimensionNames;
  for (std::size_t d = 0; d < layout.dimensions.size(); ++d) {
    const std::string& column = layout.dimensions[d];
    const std::string name = named(column);
    dimensionNames.push_back(name);
    builder.addDimension(file, name, grid->values[d].size());
    NetcdfVariable coordinate{name, {name}, valuesOf(column, grid->values[d]), {}};
    for (const Column& c : columns)
      if (c.name == column && !c.unit.empty()) coordinate.attributes.push_back({"units", cfUnit(c.unit)});
    addMeaning(coordinate, column);
    builder.addVariable(file, std::move(coordinate));
  }

  std::vector<std::string> coordinates;
  std::vector<NetcdfVariable> data;
  for (const Column& column : columns) {
    const bool isDimension =
        std::find(layout.dimensions.begin(), layout.dimensions.end(), column.name) != layout.dimensions.end();
    if (isDimension) continue;
    std::vector<std::string> byPlace(grid->size);
    for (std::size_t r = 0; r < rows; ++r) byPlace[grid->place[r]] = column.cells[r];
    std::vector<bool> kept(layout.dimensions.size(), true);
    const bool isCoordinate =
        std::find(layout.coordinates.begin(), layout.coordinates.end(), column.name) != layout.coordinates.end();
    if (isCoordinate || isPerRun(column.name)) {
      // Kept over a dimension (a value of a run: over the sensor) only when it differs
      // along it.
      std::size_t stride = grid->size;
      for (std::size_t d = 0; d < kept.size(); ++d) {
        const std::size_t size = grid->values[d].size();
        stride /= size;
        if (!isCoordinate && layout.dimensions[d] != "sensor") continue;
        bool same = true;
        for (std::size_t place = 0; place < grid->size && same; ++place)
          same = byPlace[place] == byPlace[place - (place / stride % size) * stride];
        kept[d] = !same;
      }
    }
    NetcdfVariable variable{named(column.name), {}, valuesOf(column.name, cellsOver(*grid, byPlace, kept)), {}};
    for (std::size_t d = 0; d < kept.size(); ++d)
      if (kept[d]) variable.dimensions.push_back(dimensionNames[d]);
    const auto endsWith = [&](const std::string& suffix) {
      return column.name.size() > suffix.size() &&
             column.name.compare(column.name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    const bool isError = endsWith("_se");
    const bool isCheck = endsWith("_vov");
    const std::string estimate = isError ? column.name.substr(0, column.name.size() - 3)
                                 : isCheck ? column.name.substr(0, column.name.size() - 4)
                                           : column.name;
    if (!column.unit.empty()) variable.attributes.push_back({"units", cfUnit(column.unit)});
    if (isError && hasColumn(columns, estimate)) {
      variable.attributes.push_back({"long_name", std::string("standard error")});
      variable.attributes.push_back({"comment", "standard error of " + named(estimate)});
    } else if (isCheck && hasColumn(columns, estimate)) {
      variable.attributes.push_back({"long_name", std::string("error check (VOV)")});
      variable.attributes.push_back(
          {"comment", "relative variance of the variance of the standard error of " + named(estimate)});
    } else {
      addMeaning(variable, column.name);
    }
    if (!isError && !isCheck && hasColumn(columns, column.name + "_se")) {
      std::string ancillary = named(column.name + "_se");
      if (hasColumn(columns, column.name + "_vov")) ancillary += " " + named(column.name + "_vov");
      variable.attributes.push_back({"ancillary_variables", ancillary});
    }
    if (isCoordinate) {
      coordinates.push_back(variable.name);
      builder.addVariable(file, std::move(variable));
    } else {
      data.push_back(std::move(variable));
    }
  }
  // Every variable names the auxiliary coordinates over its dimensions.
  for (NetcdfVariable& variable : data) {
    std::string list;
    for (const std::string& name : coordinates) {
      const auto known = std::find_if(builder.dataset.variables.begin(), builder.dataset.variables.end(),
                                      [&](const NetcdfVariable& v) { return v.name == name; });
      const bool within = std::all_of(known->dimensions.begin(), known->dimensions.end(), [&](const std::string& d) {
        return std::find(variable.dimensions.begin(), variable.dimensions.end(), d) != variable.dimensions.end();
      });
      if (within) list += (list.empty() ? "" : " ") + name;
    }
    if (!list.empty()) variable.attributes.push_back({"coordinates", list});
    builder.addVariable(file, std::move(variable));
  }
}

// The command line as a shell takes it.
std::string commandLine(const RunRecord& record) {
  std::string line = record.program;
  for (const std::string& argument : record.arguments) {
    const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-_=.,:/+@%").find(c) != std::string_view::npos;
    });
    if (plain) {
      line += " " + argument;
      continue;
    }
    line += " '";
    for (const char c : argument) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "'";
  }
  return line;
}

NetcdfValue recordedValue(const RecordedValue& value) {
  if (value.type == "integer") {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.text.data(), value.text.data() + value.text.size(), number);
    if (error == std::errc() && end == value.text.data() + value.text.size()) return number;
  } else if (value.type == "number") {
    if (value.text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    double number = 0;
    const auto [end, error] = std::from_chars(value.text.data(), value.text.data() + value.text.size(), number);
    if (error == std::errc() && end == value.text.data() + value.text.size()) return number;
  }
  return value.text;
}

}  // namespace

std::vector<NetcdfAttribute> runAttributes(const RunRecord& record) {
  const std::string command = commandLine(record);
  const std::string started = utcTimeText(record.started);
  std::vector<NetcdfAttribute> attributes = {
      {"Conventions", std::string("CF-1.8")},
      {"title", record.program + " " + record.command + " results"},
      {"source", record.program + " " + version() + " (revision " + revision() + ")"},
      {"history", started + " " + command},
      {"program", record.program},
      {"version", version()},
      {"revision", revision()},
      {"command", command},
      {"started", started},
      {"seed", std::uint64_t{record.seed}},
  };
  for (const auto& [name, count] : record.photons)
    attributes.push_back({"photons_" + nameText(name), std::int64_t{count}});
  for (const RecordedValue& value : record.settings)
    attributes.push_back({"setting_" + nameText(value.name), recordedValue(value)});
  for (const RecordedValue& value : record.options)
    attributes.push_back({"option_" + nameText(value.name), recordedValue(value)});
  return attributes;
}

NetcdfDataset resultsDataset(const std::vector<std::pair<std::string, std::string>>& tables, const RunRecord& record) {
  Builder builder;
  for (const auto& [file, text] : tables) addTable(builder, file, text);
  builder.dataset.attributes = runAttributes(record);
  return builder.dataset;
}

}  // namespace cli
