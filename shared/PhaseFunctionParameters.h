#pragma once
// The parameters of the phase-function models both programs offer, as their settings
// records and dialogs hold them, with the settings' initial values.

struct PhaseFunctionParameters {
  double g = 0.925;           // one-term Henyey-Greenstein asymmetry
  double g1 = 0.9;            // two-term: asymmetry of the first term
  double g2 = -0.2;           // two-term: asymmetry of the second term
  double g12Weight = 0.5;     // two-term: weight of the first term
  double JungeCoeff = 4.0;    // Fournier-Forand: slope of the Junge size distribution
  double realIndex = 1.15;    // Fournier-Forand: real refractive index relative to water
  double forwardAngle = 0.01;  // the instrument's Fournier-Forand table: first angle [degree]
};

// The parameters a settings record holds (the visibility simulator's has no forward
// angle: it keeps its initial value).
template <class Settings>
PhaseFunctionParameters phaseFunctionParametersOf(const Settings& s) {
  PhaseFunctionParameters p;
  p.g = s.g;
  p.g1 = s.g1;
  p.g2 = s.g2;
  p.g12Weight = s.g12Weight;
  p.JungeCoeff = s.JungeCoeff;
  p.realIndex = s.realIndex;
  if constexpr (requires { s.forwardAngle; }) p.forwardAngle = s.forwardAngle;
  return p;
}
