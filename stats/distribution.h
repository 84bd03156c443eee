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
    // True only when Density(x), as computed, is certainly at most bound; false in the base and
    // wherever a class cannot show it more cheaply than by evaluating the Density.
    virtual bool DensityCertainlyAtMost(Real x, Real bound) const;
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

    // Where x lies against Quantile(p) (-1 below, 0 equal, +1 above), from the quantile's own
    // search, which every pass narrows a bracket that holds its result: it stops as soon as x lies
    // outside that bracket. It raises what Quantile(p) raises up to that pass's Cdf; whatever the
    // rest of the search would have raised (that pass's Density included) is not raised.
    //
    // The search's first widening tests are Cdf(Mean + w) < p and, while the bracket keeps its
    // width, Cdf(Mean - w) > p, with w = 2 StdDev. A caller that has proved one of them false may
    // say so in *widening: that test is then taken as failed without evaluating the Cdf. The
    // search records in *widening each of the two that it did evaluate, the point and the Cdf
    // there. Everything else is the search as written.
    struct WideningTests {
        bool upwardFails = false;    // Cdf(Mean + w) < p is known to be false
        bool downwardFails = false;  // Cdf(Mean - w) > p is known to be false
        bool upperEvaluated = false;
        Real upper = 0;  // Mean + w
        Real cdfAtUpper = 0;
        bool lowerEvaluated = false;
        Real lower = 0;  // Mean - w
        Real cdfAtLower = 0;
    };

    // What a caller knows of the Cdf at the points of the search's Newton passes. Before a pass
    // evaluates Cdf(x), KnownExcess(x) may answer e != 0: a promise that the Cdf as computed at x
    // is finite, raises nothing, and that Cdf(x) - p lies on the side of 0 of e's sign, at least
    // |e| from 0; and that the search raises nothing at all. The pass then sets its bracket end by
    // that sign; when (hi - lo) Density(x) <= 2 |e| (so the pass is a bisection whatever the
    // exact Cdf), shown by DensityCertainlyAtMost or by the Density's value, it moves to the
    // midpoint without evaluating the Cdf at all; otherwise it evaluates the Cdf and goes on as
    // written. Every Cdf the search evaluates in its Newton phase is reported to Evaluated.
    // 0 promises nothing.
    class PassKnowledge {
    public:
        virtual ~PassKnowledge() = default;
        virtual Real KnownExcess(Real x) = 0;
        virtual void Evaluated(Real x, Real cdf) = 0;
    };
    int QuantileSide(Real p, Real x, WideningTests* widening = nullptr,
                     PassKnowledge* passes = nullptr) const;

protected:
    tContinuous_distribution() = default;

private:
    // Quantile's search; with watched, it stops once *watched lies outside the bracket and stores
    // the side in *side (left unchanged when the search runs to its end).
    Real SearchQuantile(Real p, const Real* watched, int* side,
                        WideningTests* widening = nullptr, PassKnowledge* passes = nullptr) const;
};

}  // namespace distrib
