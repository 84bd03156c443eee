// The one question each step of an interval search asks: does the observed value c lie above,
// at or below the p-quantile of the non-central t distribution at this non-centrality? Two
// answers to it: the reference (compute the quantile and compare) and the fast one, which gives
// the same outcome, every error included, from fewer evaluations (a decision margin on one Cdf,
// certified non-centralities, the quantile's search stopped once its bracket leaves c outside,
// and what earlier searches of the same interval search evaluated).
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "analysis/extended.h"
#include "stats/non_central_t_distribution.h"

namespace peltaro {

// Where c lies against Quantile(p) of a distribution.
enum class QuantileOrder { Below, Equal, Above };

// The comparison of one interval search (degrees of freedom df, observed value c, level p) at
// the non-centrality delta. It sets the distribution's parameters to (df, delta) whenever it
// evaluates anything, so that an error of SetParameters arises where the reference raises it.
class QuantileComparison {
public:
    virtual ~QuantileComparison() = default;
    virtual QuantileOrder operator()(distrib::tNon_central_t_distribution& distribution,
                                     Real delta) = 0;
};

// c against Quantile(p) by computing the quantile.
QuantileOrder CompareByQuantile(const distrib::tNon_central_t_distribution& distribution, Real c,
                                Real p);

// The reference: SetParameters(df, delta), then CompareByQuantile.
class ReferenceComparison final : public QuantileComparison {
public:
    ReferenceComparison(Real df, Real c, Real p) : df_(df), c_(c), p_(p) {}
    QuantileOrder operator()(distrib::tNon_central_t_distribution& distribution,
                             Real delta) override;

private:
    Real df_;
    Real c_;
    Real p_;
};

// The Cdf as computed at one point and non-centrality, with the Cdf's error bound there: what the
// fast comparison keeps of earlier evaluations (anchors of later quantile searches, certified
// non-centralities of the interval search).
struct CdfRecord {
    Real delta = 0;
    Real point = 0;
    Real cdf = 0;
    Real error = 0;
};

// True only when, at every non-centrality between 0 and delta (of c's sign, |delta| at most
// 32768), c certainly lies above (c > 0) or below (c < 0) Quantile(p) wherever the quantile's
// search is quiet, shown by a bound on the distribution function without evaluating it (see the
// .cpp). Then an interval search whose root lies beyond 32768 doubles up to the refused +-65536.
bool CertainlyBeyond(Real df, Real c, Real p, Real delta);

// c against Quantile(p) from one evaluation of Cdf(c), when |Cdf(c) - p| exceeds a margin that
// covers the quantile's stopping tolerance and the Cdf's own error; nothing when it does not, or
// when the quantile's search could raise an error (see the .cpp). Never Equal.
std::optional<QuantileOrder> DecideByCdf(const distrib::tNon_central_t_distribution& distribution,
                                         Real c, Real p);

// The first widening tests of the quantile's search, Cdf(Mean + w) < p and, while the bracket
// keeps its width, Cdf(Mean - w) > p with w = 2 StdDev: those known to be false beforehand (the
// search then takes them as failed without evaluating the Cdf), and those the search evaluated.
struct WideningTests {
    bool upwardFails = false;    // Cdf(Mean + w) < p is known to be false
    bool downwardFails = false;  // Cdf(Mean - w) > p is known to be false
    std::optional<CdfRecord> upper;  // Cdf(Mean + w), where evaluated
    std::optional<CdfRecord> lower;  // Cdf(Mean - w), where evaluated
};

// What a caller knows of the Cdf at the points of the quantile search's Newton passes. Before a
// pass evaluates Cdf(x), KnownExcess(x) may answer e != 0: a promise that the Cdf as computed at
// x is finite, raises nothing, and that Cdf(x) - p lies on the side of 0 of e's sign, at least
// |e| from 0; and that the search raises nothing at all. The pass then sets its bracket end by
// that sign; when (hi - lo) Density(x) <= 2 |e| (so the pass is a bisection whatever the exact
// Cdf), shown by DensityCertainlyAtMost or by the Density's value, it moves to the midpoint
// without evaluating the Cdf at all; otherwise it evaluates the Cdf and goes on as written.
// Every Cdf the search evaluates in its Newton phase is reported to Evaluated. 0 promises
// nothing.
class PassKnowledge {
public:
    virtual ~PassKnowledge() = default;
    virtual Real KnownExcess(Real x) = 0;
    virtual void Evaluated(Real x, Real cdf) = 0;
};

// Where x lies against Quantile(p) (-1 below, 0 equal, +1 above), from the quantile's own search
// (the Cdf evaluated with `memo`), which every pass narrows a bracket that holds its result: it
// stops as soon as x lies outside that bracket. It raises what Quantile(p) raises up to that
// pass's Cdf; whatever the rest of the search would have raised (that pass's Density included)
// is not raised. With widening, the tests known to fail are not evaluated and those evaluated
// are recorded; with passes, what they know of the Newton passes is used.
int QuantileSide(const distrib::tNon_central_t_distribution& distribution, Real p, Real x,
                 WideningTests* widening = nullptr, PassKnowledge* passes = nullptr,
                 distrib::tNon_central_t_distribution::SeriesMemo* memo = nullptr);

// Quantile(p), the same search run to its end with the Cdf evaluated with `memo`: the same
// value, the same errors.
Real MemoizedQuantile(const distrib::tNon_central_t_distribution& distribution, Real p,
                      distrib::tNon_central_t_distribution::SeriesMemo& memo);

// Cdf values of the quantile search's first widening tests, kept from the searches of one
// interval search (same degrees of freedom, c and p).
struct WideningAnchors {
    std::optional<CdfRecord> upper;  // Cdf(Mean + 2 StdDev)
    std::optional<CdfRecord> lower;  // Cdf(Mean - 2 StdDev)
};

// Which of the quantile search's first widening tests at the distribution's parameters are sure
// to fail (see the .cpp): for p >= 3/4 the downward one by Cantelli's inequality and the upward
// one from an anchor, for p <= 1/4 the other way round; nothing is claimed where it is not proved.
WideningTests KnownWidenings(const distrib::tNon_central_t_distribution& distribution, Real p,
                             const WideningAnchors* anchors);

// Cdf values that the quantile searches of one interval search (same degrees of freedom, c and p)
// evaluated in their Newton passes (the latest kKept). At a pass of a later search, at a nearby
// non-centrality and a nearby point, one of them may show Cdf(x) - p far enough from 0 to know
// its sign and a bound on its size (see the .cpp); the pass then needs no Cdf when it is a
// bisection. Only at non-centralities whose Cdf series is long.
class PassAnchors final : public PassKnowledge {
public:
    // The search about to run, at the distribution's parameters, for Quantile(p); the search must
    // be one that raises nothing (the quiet searches of CompareWithQuantile).
    void Start(const distrib::tNon_central_t_distribution& distribution, Real p);
    Real KnownExcess(Real x) override;
    void Evaluated(Real x, Real cdf) override;

    static constexpr std::size_t kKept = 32;

private:
    std::array<CdfRecord, kKept> anchors_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    bool active_ = false;
    Real delta_ = 0;
    Real error_ = 0;
    Real p_ = 0;
};

// DecideByCdf, or where it decides nothing the quantile's search (stopped as soon as its bracket
// leaves c outside, where that search can raise nothing; see the .cpp): always the outcome of
// CompareByQuantile. With anchors, the widening tests known to fail are not evaluated, and what
// the search evaluated becomes the anchors for the next call; with passes, likewise for the Cdf
// of its Newton passes; with memo, the Cdf is evaluated with it.
QuantileOrder CompareWithQuantile(const distrib::tNon_central_t_distribution& distribution, Real c,
                                  Real p, WideningAnchors* anchors = nullptr,
                                  PassAnchors* passes = nullptr,
                                  distrib::tNon_central_t_distribution::SeriesMemo* memo = nullptr);

// The fast comparison of one interval search. LocateRoot (made before the first step unless made
// already) finds, with a few Cdf evaluations, a non-centrality delta_a where Cdf(c) lies above p
// and one, delta_b, where it lies below, each by more than the Cdf's error at both ends and the
// quantile's stopping error; the search's steps at or below delta_a (at or above delta_b) are
// then settled Above (Below) without evaluating anything, the others decided by
// CompareWithQuantile after SetParameters(df, delta). The derivation is in the .cpp; the
// outcomes, and every error, are those of ReferenceComparison.
class SettlingComparison final : public QuantileComparison {
public:
    SettlingComparison(Real df, Real c, Real p) : df_(df), c_(c), p_(p) {}

    void LocateRoot(distrib::tNon_central_t_distribution& distribution);
    // The outcome at delta, settled by the certified points, or nothing.
    std::optional<QuantileOrder> Settle(const distrib::tNon_central_t_distribution& distribution,
                                        Real delta) const;
    QuantileOrder operator()(distrib::tNon_central_t_distribution& distribution,
                             Real delta) override;

    // The certified points (NaN while there is none) and the Cdf evaluations LocateRoot made.
    Real CertifiedAbove() const { return above_ ? above_->delta : Real(NAN); }
    Real CertifiedBelow() const { return below_ ? below_->delta : Real(NAN); }
    int Probes() const { return probes_; }

private:
    // SetParameters(df, delta) and Cdf(c), recorded as a certificate where it lies beyond the
    // decision margin; nothing where the preconditions fail or the Cdf raises.
    std::optional<Real> Probe(distrib::tNon_central_t_distribution& distribution, Real delta);

    Real df_;
    Real c_;
    Real p_;
    std::optional<CdfRecord> above_;  // Cdf(c) above p beyond the margin
    std::optional<CdfRecord> below_;  // Cdf(c) below p beyond the margin
    WideningAnchors anchors_;
    PassAnchors passes_;
    distrib::tNon_central_t_distribution::SeriesMemo memo_;
    bool located_ = false;  // LocateRoot made
    int probes_ = 0;
};

}  // namespace peltaro
