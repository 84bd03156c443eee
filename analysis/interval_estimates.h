// Interval estimates of abnormality: the non-centrality at which an observed statistic is a
// given percentile of a non-central t distribution, and its conversion to a percentage of the
// control population.
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "analysis/extended.h"
#include "analysis/noncentrality_searches.h"
#include "analysis/user_feedback.h"
#include "stats/non_central_t_distribution.h"

namespace peltaro {

// The non-centrality delta at which the p-quantile of the non-central t distribution with df
// degrees of freedom equals c. Brackets by doubling (upwards from [-1, 1] while c lies above the
// quantile, otherwise downwards while it lies below), then bisects until the bracket is narrower
// than 1e-6, and gives the last midpoint evaluated. It relies on the quantile growing with delta
// without bound; the doubling has no cap, so an observed value beyond what the distribution can
// evaluate (|c| of the order of tens of thousands) ends in distrib::EArgumentError.
// Each comparison of c with the quantile is settled by SettlingComparison or decided by
// CompareWithQuantile; the result, and every error raised, are those of the search that computes
// each quantile (FindNoncentralityByQuantile).
Real FindNoncentrality(Real df, Real c, Real p);

// The same search, every comparison made by computing Quantile(p): the reference for the above.
Real FindNoncentralityByQuantile(Real df, Real c, Real p);

// Thrown by FindNoncentralityUnless once its search is no longer wanted.
struct SearchAbandoned {};

// FindNoncentrality, given up (SearchAbandoned) at the next step of its search once abandon is
// set; the steps before are exactly those of FindNoncentrality.
Real FindNoncentralityUnless(Real df, Real c, Real p, const std::atomic<bool>& abandon);

// Where c lies against Quantile(p) of a distribution.
enum class QuantileOrder { Below, Equal, Above };

// c against Quantile(p) by computing the quantile.
QuantileOrder CompareByQuantile(const distrib::tNon_central_t_distribution& distribution, Real c,
                                Real p);

// c against Quantile(p) from one evaluation of Cdf(c), when |Cdf(c) - p| exceeds a margin that
// covers the quantile's stopping tolerance and the Cdf's own error; nothing when it does not, or
// when the quantile's search could raise an error (see the .cpp). Never Equal.
std::optional<QuantileOrder> DecideByCdf(const distrib::tNon_central_t_distribution& distribution,
                                         Real c, Real p);

// Cdf values of the quantile search's first widening tests, kept from the searches of one
// interval search (same degrees of freedom, c and p) with their non-centralities and the Cdf's
// error bound there.
struct WideningAnchors {
    struct Anchor {
        bool valid = false;
        Real delta = 0;
        Real point = 0;
        Real cdf = 0;
        Real error = 0;
    };
    Anchor upper;  // Cdf(Mean + 2 StdDev)
    Anchor lower;  // Cdf(Mean - 2 StdDev)
};

// Which of the quantile search's first widening tests at the distribution's parameters are sure
// to fail (see the .cpp): for p >= 3/4 the downward one by Cantelli's inequality and the upward
// one from an anchor, for p <= 1/4 the other way round; nothing is claimed where it is not proved.
distrib::tContinuous_distribution::WideningTests KnownWidenings(
    const distrib::tNon_central_t_distribution& distribution, Real p,
    const WideningAnchors* anchors);

// Cdf values that the quantile searches of one interval search (same degrees of freedom, c and p)
// evaluated in their Newton passes, with their non-centralities and the Cdf's error bound there
// (the latest kKept). At a pass of a later search, at a nearby non-centrality and a nearby point,
// one of them may show Cdf(x) - p far enough from 0 to know its sign and a bound on its size (see
// the .cpp); the pass then needs no Cdf when it is a bisection. Only at non-centralities whose
// Cdf series is long (lambda >= 1024).
class PassAnchors final : public distrib::tContinuous_distribution::PassKnowledge {
public:
    // The search about to run, at the distribution's parameters, for Quantile(p); the search must
    // be one that raises nothing (the quiet searches of CompareWithQuantile).
    void Start(const distrib::tNon_central_t_distribution& distribution, Real p);
    Real KnownExcess(Real x) override;
    void Evaluated(Real x, Real cdf) override;

    static constexpr std::size_t kKept = 32;

private:
    struct Anchor {
        Real delta = 0;
        Real point = 0;
        Real cdf = 0;
        Real error = 0;
    };
    std::array<Anchor, kKept> anchors_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    bool active_ = false;
    Real delta_ = 0;
    Real error_ = 0;
    Real p_ = 0;
};

// DecideByCdf, or where it decides nothing the quantile's search (stopped as soon as its bracket
// leaves c outside, where that search can raise nothing; see the .cpp): always the outcome of
// CompareByQuantile.
// With anchors, the widening tests known to fail are not evaluated, and what the search evaluated
// becomes the anchors for the next call; with passes, likewise for the Cdf of its Newton passes.
QuantileOrder CompareWithQuantile(const distrib::tNon_central_t_distribution& distribution, Real c,
                                  Real p, WideningAnchors* anchors = nullptr,
                                  PassAnchors* passes = nullptr);

// The comparison of FindNoncentrality for one (df, c, p). LocateRoot finds, with a few Cdf
// evaluations, a non-centrality delta_a where Cdf(c) lies above p and one, delta_b, where it lies
// below, each by more than the Cdf's error at both ends and the quantile's stopping error; the
// search's steps at or below delta_a (at or above delta_b) are then settled Above (Below) without
// evaluating anything, the others decided by CompareWithQuantile after SetParameters(df, delta).
// The derivation is in the .cpp; the outcomes are those of CompareByQuantile.
class SettlingComparison {
public:
    SettlingComparison(Real df, Real c, Real p) : df_(df), c_(c), p_(p) {}

    void LocateRoot(distrib::tNon_central_t_distribution& distribution);
    // The outcome at delta, settled by the certified points, or nothing.
    std::optional<QuantileOrder> Settle(const distrib::tNon_central_t_distribution& distribution,
                                        Real delta) const;
    QuantileOrder operator()(distrib::tNon_central_t_distribution& distribution, Real delta);

    // The certified points (NaN while there is none) and the Cdf evaluations LocateRoot made.
    Real CertifiedAbove() const { return above_.valid ? above_.delta : Real(NAN); }
    Real CertifiedBelow() const { return below_.valid ? below_.delta : Real(NAN); }
    int Probes() const { return probes_; }

private:
    struct Certificate {
        bool valid = false;
        Real delta = 0;
        Real excess = 0;  // |Cdf(c) - p| at delta
        Real error = 0;   // the Cdf's error bound at delta
    };
    // SetParameters(df, delta) and Cdf(c), recorded as a certificate where it lies beyond the
    // decision margin; nothing where the preconditions fail or the Cdf raises.
    std::optional<Real> Probe(distrib::tNon_central_t_distribution& distribution, Real delta);

    Real df_;
    Real c_;
    Real p_;
    Certificate above_;
    Certificate below_;
    WideningAnchors anchors_;
    PassAnchors passes_;
    int insideMarginRun_ = 0;  // evaluated steps in a row whose Cdf at c fell inside the margin
    int probes_ = 0;
};

// NormalCdf(delta / sqrt(N)) * 100, the argument passed as a double.
double PercentFromNoncentrality(double delta, std::int32_t sampleSize, UserFeedback& feedback);

// Lower and upper 95% limits, in percent, for the observed value c with N - 1 degrees of
// freedom: delta_L at 0.975, delta_U at 0.025, then the upper and the lower percentage.
struct PercentLimits {
    double Lower = 0;
    double Upper = 0;
    double NoncentralityLower = 0;  // delta_L
    double NoncentralityUpper = 0;  // delta_U
};
PercentLimits IntervalFromObserved(Real c, std::int32_t sampleSize, UserFeedback& feedback);

// The same from the two non-centralities found (an error of the upper search is raised here,
// after the lower limit is stored).
PercentLimits IntervalFromPair(const NoncentralityPair& pair, std::int32_t sampleSize,
                               UserFeedback& feedback);

}  // namespace peltaro
