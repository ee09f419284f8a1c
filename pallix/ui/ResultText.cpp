/*
 * Builds the texts of the result fields from run estimates. Each value goes through valueWithError
 * for its line and through unreliableReason for its optional reason, with errorText supplying the
 * error part. The per-channel functions pair these into ResultLine lists for ResultField. The k
 * field gets its value text and its error line separately.
 */
#include "pallix/ui/ResultText.h"

#include <cmath>

#include "shared/NumberText.h"

namespace pallixui {
namespace {

using numtext::formatS;

QString s(double value) { return QString::fromStdString(formatS(value)); }

ResultLine line(const QString& name, const Estimate& value, std::int64_t captured) {
  return {valueWithError(name, value), unreliableReason(value, captured)};
}

}  // namespace

// The checks run in a fixed order and the first that applies gives the reason: no photon, then a
// non-finite value, then an untrusted error, and only then isUnreliable.
std::optional<QString> unreliableReason(const Estimate& value, std::int64_t captured) {
  if (captured <= 0) return QStringLiteral("the detector caught no photon");
  if (!std::isfinite(value.value)) return QStringLiteral("the value is not a finite number");
  if (isErrorUntrusted(value))
    return QStringLiteral("its standard error cannot be trusted (relative variance of its variance %1, above %2)")
        .arg(s(value.varianceOfVariance), s(varianceOfVarianceThreshold(value.replicas)));
  if (!isUnreliable(value)) return std::nullopt;
  if (std::isnan(value.relativeError())) return QStringLiteral("its standard error cannot be told");
  return QStringLiteral("its relative standard error is above %1 %").arg(kUnreliableRelativeError * 100.0);
}

QString errorText(const Estimate& value) {
  if (std::isnan(value.error)) return QStringLiteral("± ?");
  // A relative error cannot be formed when the value is 0 or not finite, so the absolute error is
  // shown in form S.
  if (value.value == 0.0 || !std::isfinite(value.value)) return QStringLiteral("± ") + s(value.error);
  const double percent = 100.0 * value.relativeError();
  if (!std::isfinite(percent)) return QStringLiteral("± ?");
  // Two significant digits below 10 %, whole percents from there on; the digits follow
  // the rounded number (0.996 % is shown as 1.0 %, 9.96 % as 10 %).
  const auto decimalsFor = [](double p) {
    if (p >= 10.0) return 0;
    if (p >= 1.0 || p <= 0.0) return 1;
    // Below 1 % this gives two significant digits: for 0.25 %, floor(log10(0.25)) is -1, so 2
    // decimals give "0.25".
    return 1 - static_cast<int>(std::floor(std::log10(p)));
  };
  const int decimals = decimalsFor(percent);
  QString number = QString::number(percent, 'f', decimals);
  // Rounding can cross a boundary: 0.996 gets 2 decimals and prints "1.00", whose own count is 1,
  // so it is redone as "1.0".
  const int shown = decimalsFor(number.toDouble());
  if (shown != decimals) number = QString::number(percent, 'f', shown);
  return QStringLiteral("± ") + number + QStringLiteral(" %");
}

QString valueWithError(const QString& name, const Estimate& value) {
  // The value to the digits its error supports (all of the S form when the error is unknown).
  return name + QStringLiteral(" = ") + QString::fromStdString(numtext::formatEstimateValue(value.value, value.error)) +
         QLatin1Char(' ') + errorText(value);
}

std::vector<ResultLine> aFieldLines(const pallix::AChannelResult& a) {
  return {line(QStringLiteral("E"), a.E, a.captured), line(QStringLiteral("K"), a.K, a.captured)};
}

std::vector<ResultLine> betaFieldLines(const pallix::BetaChannelResult& beta) {
  // vsf is written without an error and never carries a reason.
  return {line(QStringLiteral("beta"), beta.beta, beta.captured), {QStringLiteral("vsf = ") + s(beta.vsf), {}}};
}

QString kFieldText(const pallix::KResult& k) { return s(k.k.value); }

ResultLine kErrorLine(const pallix::KResult& k) { return {errorText(k.k), unreliableReason(k.k, k.captured)}; }

}  // namespace pallixui
