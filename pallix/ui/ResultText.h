#pragma once
// The texts the window shows and writes for a run's results.
//
// Every Monte Carlo value in a result field comes with its standard error, as a
// percentage of the value ("beta = 1.234E-3 ± 2.1 %"; an absolute error when the value
// is 0, "± ?" when the run could not tell). A value is marked unreliable when its
// detector caught no photon or its relative error is above 20 % or cannot be told
// (isUnreliable, shared/Estimate.h). Values are written in the single-precision form S
// of the console, as the fields always showed them.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pallix/engine/RunResults.h"
#include "pallix/engine/RunSettings.h"
#include "shared/Estimate.h"

namespace pallixui {

// Why a value of `captured` detector counts is unreliable, or nothing when it is not.
std::optional<QString> unreliableReason(const Estimate& value, std::int64_t captured);

// "± 2.1 %": the standard error as a percentage of the value, with two significant
// digits below 10 % and whole percents from there on; "± 2.5E-4" (form S) when the value
// is 0; "± ?" when the error is not a number.
QString errorText(const Estimate& value);

// "name = value ± error".
QString valueWithError(const QString& name, const Estimate& value);

// One line of a result field.
struct ResultLine {
  QString text;
  std::optional<QString> unreliable;  // why the value is unreliable

  bool operator==(const ResultLine&) const = default;
};

// The a result field: "E = ... ± ... %" and "K = ... ± ... %".
std::vector<ResultLine> aFieldLines(const pallix::AChannelResult& a);
// The beta result field: "beta = ... ± ... %" and "vsf = ..." (the phase function's value
// at 140 degrees, exact).
std::vector<ResultLine> betaFieldLines(const pallix::BetaChannelResult& beta);
// The k field's text: k in the form S (what RUN reads back).
QString kFieldText(const pallix::KResult& k);
// What stands beside the k field: k's error.
ResultLine kErrorLine(const pallix::KResult& k);

}  // namespace pallixui
