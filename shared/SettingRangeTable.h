#pragma once
// The ranges of a settings record's members: each range with a pointer to the member it
// bounds, looked up by name and checked over a whole record.
//
//   SettingRangeTable<Settings, int, double> table({{range, &Settings::member}, ...});
//   table.ranges()            every range, in table order
//   table.find("w0")          the range of "w0", or nullptr
//   table.firstRefusal(record, check)
//                             check(name, value) for every member in table order, and the
//                             first refusal it gives (or nothing)

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "shared/SettingRange.h"

template <class Settings, class... Types>
class SettingRangeTable {
 public:
  struct Entry {
    SettingRange range;
    std::variant<Types Settings::*...> member;
  };

  explicit SettingRangeTable(std::vector<Entry> entries) : entries_(std::move(entries)) {
    for (const Entry& entry : entries_) ranges_.push_back(entry.range);
  }

  const std::vector<SettingRange>& ranges() const { return ranges_; }

  const SettingRange* find(std::string_view name) const {
    for (const SettingRange& range : ranges_) {
      if (range.name == name) return &range;
    }
    return nullptr;
  }

  template <class Check>
  std::optional<std::string> firstRefusal(const Settings& settings, const Check& check) const {
    for (const Entry& entry : entries_) {
      const double value =
          std::visit([&settings](auto member) { return static_cast<double>(settings.*member); }, entry.member);
      if (std::optional<std::string> refusal = check(entry.range.name, value)) return refusal;
    }
    return std::nullopt;
  }

 private:
  std::vector<Entry> entries_;
  std::vector<SettingRange> ranges_;
};
