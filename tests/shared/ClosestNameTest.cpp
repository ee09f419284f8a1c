#include "shared/ClosestName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(ClosestName, SuggestsTheNearestKnownNameWithinAThirdOfTheTypedLength) {
  const std::vector<std::string_view> known = {"Nphoton", "NSensor", "minWeight", "w0", "wavelength"};
  struct Case {
    std::string typed;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"nphoton", "Nphoton"},       // letter case only
      {"Nphotons", "Nphoton"},      // one letter more
      {"minweigth", "minWeight"},   // two letters swapped
      {"w1", "w0"},                 // short names allow one edit
      {"colour", std::nullopt},     // nothing near
      {"", std::nullopt},
      {std::string(5000, 'x'), std::nullopt},  // a long stray text
  };
  for (const Case& c : cases) EXPECT_EQ(closestName(c.typed, known), c.expected) << c.typed.substr(0, 20);
  EXPECT_EQ(didYouMean("nsensor", known), " (did you mean \"NSensor\"?)");
  EXPECT_EQ(didYouMean("colour", known), "");
}

}  // namespace
