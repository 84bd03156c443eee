// Root classes of the distributions: parameters with their admissible ranges, the support, the
// thirteen virtual operations, and the generic inverse distribution function.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "stats/real.h"

namespace distrib {

// One parameter of a distribution and the open interval it must lie in.
struct ParameterRecord {
    Real Value = 0;
    bool WholeNumber = false;  // must be a whole number (no class of this library sets it)
    Real LowerBound = 0;       // exclusive
    Real UpperBound = 0;       // exclusive
};

// Parameters 1 to 3, indexed from 1.
class ParameterTable {
public:
    ParameterRecord& operator[](int i) { return records_[static_cast<std::size_t>(i - 1)]; }
    const ParameterRecord& operator[](int i) const
    {
        return records_[static_cast<std::size_t>(i - 1)];
    }

private:
    std::array<ParameterRecord, 3> records_{};
};

// Abstract root of the distributions. A new object starts with every field zero; a concrete
// constructor fills in the parameter table and then calls SetParameters.
class tDistribution {
public:
    tDistribution(const tDistribution&) = delete;
    tDistribution& operator=(const tDistribution&) = delete;
    virtual ~tDistribution();

    // The thirteen virtual operations, in slot order.

    // Stores p1..p3 in Parameters (all three), checks parameters 1..ParameterCount (raising
    // EArgumentError on the first failure), resets the support to -kRangeLimit .. kRangeLimit.
    virtual bool SetParameters(Real p1, Real p2, Real p3);
    // SupportLower <= x <= SupportUpper.
    virtual bool InSupport(Real x) const;
    virtual Real Density(Real x) const;           // 0 in the base
    virtual Real PointProbability(Real x) const;  // 0 in the base
    // P(X <= x): 0 below the support, 1 at or above SupportUpper, else through
    // IntervalProbability(SupportLower, x).
    virtual Real Cdf(Real x) const;
    // P(a <= X <= b) through Cdf and PointProbability, limited to 0 .. 1.
    virtual Real IntervalProbability(Real a, Real b) const;
    virtual Real Quantile(Real p) const = 0;
    virtual bool HasMean() const;      // true in the base
    virtual bool HasVariance() const;  // true in the base
    virtual Real Mean() const = 0;
    virtual Real Variance() const = 0;
    // Raises 1363 when HasVariance() is false; else the square root of Variance().
    virtual Real StdDev() const;
    // Quantile(UniformRandom()); advances the library's generator.
    virtual Real RandomValue() const;

    // Fields, in this order.
    std::uint8_t ParameterCount = 0;  // how many entries of Parameters are in use (0..3)
    ParameterTable Parameters;
    Real SupportLower = 0;
    Real SupportUpper = 0;

protected:
    tDistribution() = default;

private:
    void CheckParameter(int i) const;
};

// Continuous distributions: adds the inverse distribution function, a bracketed safeguarded
// Newton search on Cdf and Density.
class tContinuous_distribution : public tDistribution {
public:
    Real Quantile(Real p) const override;

protected:
    tContinuous_distribution() = default;
};

}  // namespace distrib
